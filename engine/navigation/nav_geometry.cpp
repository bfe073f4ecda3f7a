/*
 * Collects the triangles, terrain and water for a navigation mesh, checks the build settings, and
 * hashes geometry and settings into one number. Boxes and prisms become triangles through
 * AddConvexFaces and land in the same vertex and index arrays as the meshes from AddTriangles,
 * with their indices shifted past the vertices already there. Bounds and HashNavInputs read what
 * has been gathered so far, so they belong after the last addition.
 */
#include "engine/navigation/nav_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace engine::navigation {

namespace {

void RequirePositive(float value, const char* name) {
  // The finite test is needed for NaN, which compares false with everything and would pass the
  // second test alone.
  if (!std::isfinite(value) || value <= 0) {
    throw std::invalid_argument(std::string("navigation setting ") + name +
                                " must be a positive number, got " + std::to_string(value));
  }
}

// Appends a convex solid's triangles with their normals turned away from `inside`, so that
// tops face up and read as walkable.
void AddConvexFaces(std::vector<glm::vec3>& vertices, std::vector<std::uint32_t>& indices,
                    const glm::vec3* corners, std::size_t cornerCount, const std::uint32_t* faces,
                    std::size_t faceCount, const glm::vec3& inside) {
  // Taken before the corners are appended: with 24 vertices present, corner 0 of this solid
  // becomes index 24.
  const auto base = static_cast<std::uint32_t>(vertices.size());
  vertices.insert(vertices.end(), corners, corners + cornerCount);
  for (std::size_t f = 0; f < faceCount; ++f) {
    std::uint32_t a = faces[f * 3];
    std::uint32_t b = faces[f * 3 + 1];
    const std::uint32_t c = faces[f * 3 + 2];
    // In a convex solid the line from an inner point to a face's centre points outwards, so a
    // negative dot product means the normal points in. Swapping two corners reverses it, which
    // lets callers list faces in either winding.
    const glm::vec3 normal = glm::cross(corners[b] - corners[a], corners[c] - corners[a]);
    const glm::vec3 centre = (corners[a] + corners[b] + corners[c]) / 3.0F;
    // Recast reads (v1 - v0) x (v2 - v0) as the face's normal.
    if (glm::dot(normal, centre - inside) < 0) std::swap(a, b);
    indices.insert(indices.end(), {base + a, base + b, base + c});
  }
}

class Fnv {
 public:
  void Bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      // XOR before multiplication is the FNV-1a order; exchanging the two steps would change the
      // hashes.
      hash_ ^= p[i];
      hash_ *= 0x100000001b3ULL;
    }
  }
  template <typename T>
  void Value(const T& value) {
    // Hashes the raw bytes of the object, so the type must have no padding, and the result depends
    // on its width and byte order. 0.0 and -0.0 hash differently.
    Bytes(&value, sizeof(T));
  }
  void Vec(const glm::vec3& v) {
    // Going component by component keeps any padding of the vector type out of the hash.
    Value(v.x);
    Value(v.y);
    Value(v.z);
  }
  std::uint64_t Get() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

}  // namespace

// Throws std::invalid_argument at the first setting out of range, so later ones are not reported
// in the same call.
void NavBuildSettings::Check() const {
  RequirePositive(cellSize, "cellSize");
  RequirePositive(cellHeight, "cellHeight");
  RequirePositive(agentRadius, "agentRadius");
  RequirePositive(agentHeight, "agentHeight");
  RequirePositive(agentMaxClimb, "agentMaxClimb");
  RequirePositive(maxEdgeLength, "maxEdgeLength");
  // Both ends are excluded: a limit of exactly 0 or 90 degrees is refused.
  if (!std::isfinite(agentMaxSlope) || agentMaxSlope <= 0 || agentMaxSlope >= 90) {
    throw std::invalid_argument(
        "navigation setting agentMaxSlope must lie between 0 and 90 degrees");
  }
  // Both ends are allowed here, so 8 and 1024 pass.
  if (tileSize < 8 || tileSize > 1024) {
    throw std::invalid_argument("navigation setting tileSize must lie between 8 and 1024 cells");
  }
  // Zero is valid for this setting and for regionMinSize, unlike the sizes checked above.
  if (!std::isfinite(maxWadeDepth) || maxWadeDepth < 0) {
    throw std::invalid_argument("navigation setting maxWadeDepth must not be negative");
  }
  if (!std::isfinite(regionMinSize) || regionMinSize < 0) {
    throw std::invalid_argument("navigation setting regionMinSize must not be negative");
  }
}

// Replaces an earlier terrain instead of adding to it. The offset only moves the field; there is
// no rotation or scale for terrain.
void NavGeometry::SetTerrain(HeightField field, const glm::vec3& offset) {
  terrain_ = std::move(field);
  terrainOffset_ = offset;
}

void NavGeometry::AddTriangles(const std::vector<glm::vec3>& vertices,
                               const std::vector<std::uint32_t>& indices,
                               const glm::mat4& toWorld) {
  const auto base = static_cast<std::uint32_t>(vertices_.size());
  for (const glm::vec3& v : vertices) vertices_.emplace_back(toWorld * glm::vec4(v, 1.0F));
  // Indices left over after the last full triangle are dropped: of 8 indices, 6 are used.
  const std::size_t whole = indices.size() / 3 * 3;
  for (std::size_t i = 0; i < whole; ++i) {
    // Compared with this mesh's own vertex count, before the base is added; otherwise a bad index
    // could point silently into another shape.
    if (indices[i] >= vertices.size()) {
      throw std::invalid_argument("navigation triangles: index " + std::to_string(indices[i]) +
                                  " lies past the " + std::to_string(vertices.size()) +
                                  " vertices");
    }
    indices_.push_back(base + indices[i]);
  }
}

void NavGeometry::AddBox(const glm::vec3& centre, const glm::vec3& size,
                         const glm::quat& rotation) {
  std::array<glm::vec3, 8> corners{};
  for (std::size_t i = 0; i < corners.size(); ++i) {
    // The bits of the corner number choose the sides: bit 0 for x, bit 1 for y, bit 2 for z.
    // Corner 5 is +x, -y, +z, so a size of (2, 4, 6) puts it at (1, -2, 3) from the centre before
    // rotation.
    const glm::vec3 sign((i & 1U) ? 1.0F : -1.0F, (i & 2U) ? 1.0F : -1.0F, (i & 4U) ? 1.0F : -1.0F);
    corners[i] = centre + rotation * (sign * size * 0.5F);
  }
  // Two triangles per side, with each row holding an opposite pair: z, then y, then x. The winding
  // is not uniform, as AddConvexFaces turns each face outwards.
  static constexpr std::array<std::uint32_t, 36> kFaces = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5,
                                                           0, 4, 5, 0, 5, 1, 2, 3, 7, 2, 7, 6,
                                                           0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
  AddConvexFaces(vertices_, indices_, corners.data(), corners.size(), kFaces.data(), 12, centre);
}

void NavGeometry::AddUprightPrism(const NavBox& bounds) {
  constexpr std::uint32_t kSides = 8;
  const glm::vec3 centre = (bounds.min + bounds.max) * 0.5F;
  // The y of this two-part vector holds the half extent along z.
  const glm::vec2 half = glm::vec2(bounds.max.x - bounds.min.x, bounds.max.z - bounds.min.z) * 0.5F;
  std::array<glm::vec3, std::size_t{kSides} * 2> corners{};
  for (std::size_t i = 0; i < kSides; ++i) {
    // Corners stand 45 degrees apart, beginning at the +x side. The ring touches the middle of the
    // bounds' four sides and cuts off their corners; unequal extents stretch it into an ellipse.
    const float a = static_cast<float>(i) * 6.2831853F / static_cast<float>(kSides);
    const float x = centre.x + std::cos(a) * half.x;
    const float z = centre.z + std::sin(a) * half.y;
    corners[i] = glm::vec3(x, bounds.min.y, z);
    // The upper ring follows the lower one, so adding kSides to a corner's index gives the corner
    // above it.
    corners[i + kSides] = glm::vec3(x, bounds.max.y, z);
  }
  std::vector<std::uint32_t> faces;
  for (std::uint32_t i = 0; i < kSides; ++i) {
    const std::uint32_t j = (i + 1) % kSides;
    faces.insert(faces.end(), {i, j, j + kSides, i, j + kSides, i + kSides});
    // The caps are fans from corner 0. For i = 0 and i = 7 the triangle would name corner 0 twice,
    // so six per cap remain, and 28 triangles in all with the sides.
    if (i >= 1 && i + 1 < kSides) {
      faces.insert(faces.end(), {0, i, j, kSides, kSides + i, kSides + j});
    }
  }
  AddConvexFaces(vertices_, indices_, corners.data(), corners.size(), faces.data(),
                 faces.size() / 3, centre);
}

std::optional<NavBox> NavGeometry::Bounds() const {
  if (Empty()) return std::nullopt;
  // Starts inside out, so that the first point taken in sets both ends.
  NavBox box{glm::vec3(1e30F), glm::vec3(-1e30F)};
  if (terrain_) {
    const glm::vec2 o = terrain_->Origin();
    const glm::vec2 e = terrain_->Extent();
    // The field's two-part origin and extent lie in the ground plane, so their y becomes the
    // world's z.
    box.min = glm::min(box.min, terrainOffset_ + glm::vec3(o.x, terrain_->MinHeight(), o.y));
    box.max =
        glm::max(box.max, terrainOffset_ + glm::vec3(o.x + e.x, terrain_->MaxHeight(), o.y + e.y));
  }
  // Walks the indices, not the vertices, so a vertex that no triangle uses does not widen the box.
  // Water is not counted either.
  for (const std::uint32_t i : indices_) {
    box.min = glm::min(box.min, vertices_[i]);
    box.max = glm::max(box.max, vertices_[i]);
  }
  return box;
}

// The order of values is part of the result: the same shapes added in another order give another
// hash, and so does rearranging the lines here.
std::uint64_t HashNavInputs(const NavGeometry& geometry, const NavBuildSettings& settings) {
  Fnv h;
  // Included so that a new format version changes the hash even when geometry and settings stay
  // the same.
  h.Value(kNavFormatVersion);
  for (const float f : {settings.cellSize, settings.cellHeight, settings.agentRadius,
                        settings.agentHeight, settings.agentMaxClimb, settings.agentMaxSlope,
                        settings.maxWadeDepth, settings.maxEdgeLength, settings.regionMinSize}) {
    h.Value(f);
  }
  h.Value(settings.tileSize);
  if (const auto& t = geometry.Terrain()) {
    h.Value(t->Columns());
    h.Value(t->Rows());
    h.Value(t->CellSize());
    h.Value(t->Origin().x);
    h.Value(t->Origin().y);
    h.Vec(geometry.TerrainOffset());
    h.Bytes(t->Heights().data(), t->Heights().size() * sizeof(float));
  } else {
    // Marks the absence of terrain, where the column count would otherwise stand.
    h.Value(-1);
  }
  // Each list's length goes in ahead of its contents, so data cannot shift from one list to the
  // next and still produce the same bytes.
  h.Value(geometry.Vertices().size());
  for (const glm::vec3& v : geometry.Vertices()) h.Vec(v);
  h.Value(geometry.Indices().size());
  h.Bytes(geometry.Indices().data(), geometry.Indices().size() * sizeof(std::uint32_t));
  h.Value(geometry.Water().size());
  for (const NavBox& w : geometry.Water()) {
    h.Vec(w.min);
    h.Vec(w.max);
  }
  return h.Get();
}

}  // namespace engine::navigation
