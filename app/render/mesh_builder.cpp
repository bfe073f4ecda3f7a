/*
 * Builds the triangle meshes of object kinds, terrain and water in memory. A kind starts from
 * shapes one unit across, centred on the origin; BuildPart jitters, scales, turns, moves and
 * colours them, and BuildKindMesh joins the parts kept at a detail level. Corners are shared
 * between triangles and written without normals; FlatShaded makes a copy with separate corners
 * that has them. Terrain is one grid of vertices, and its chunks and levels are index ranges over
 * that grid plus hanging skirts. Faces wind counter-clockwise seen from outside, or from above for
 * ground and water.
 */
#include "app/render/mesh_builder.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>

#include "engine/terrain/noise.h"

namespace Keldara::Render {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Rounds to the nearest step after clamping: 0.5 gives 127.5 and so 128, and 1.2 gives 255.
std::uint32_t ToByte(float v) {
  return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0F, 1.0F) * 255.0F));
}

MeshData Box() {
  MeshData m;
  // The bits of the index choose the sides: corner 5 is binary 101, so +X, -Y, +Z. The index lists
  // below rely on this numbering.
  for (int i = 0; i < 8; ++i) {
    m.vertices.push_back(
        {glm::vec3((i & 1) ? 0.5F : -0.5F, (i & 2) ? 0.5F : -0.5F, (i & 4) ? 0.5F : -0.5F), 0});
  }
  // Two triangles per face, counter-clockwise from outside.
  m.indices = {0, 4, 6, 0, 6, 2,   // -X
               1, 3, 7, 1, 7, 5,   // +X
               0, 1, 5, 0, 5, 4,   // -Y
               2, 6, 7, 2, 7, 3,   // +Y
               0, 2, 3, 0, 3, 1,   // -Z
               4, 5, 7, 4, 7, 6};  // +Z
  return m;
}

// Rings of `sides` corners at y = -0.5 (radius 0.5) and, unless `apex`, at y = 0.5.
MeshData Prism(int sides, bool apex) {
  // Vertex order matters to the indices below. With 8 sides a cylinder has its bottom ring at 0 to
  // 7, its top ring at 8 to 15 and the two centres at 16 and 17; a cone has no second ring, so its
  // centres are 8 and 9.
  MeshData m;
  const auto n = static_cast<std::uint32_t>(sides);
  for (std::uint32_t i = 0; i < n; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
    m.vertices.push_back({glm::vec3(0.5F * std::cos(a), -0.5F, -0.5F * std::sin(a)), 0});
  }
  if (!apex) {
    for (std::uint32_t i = 0; i < n; ++i) {
      // Copied, because push_back may move the vector's storage.
      const glm::vec3 p = m.vertices[i].position;
      m.vertices.push_back({glm::vec3(p.x, 0.5F, p.z), 0});
    }
  }
  const std::uint32_t bottom = static_cast<std::uint32_t>(m.vertices.size());
  m.vertices.push_back({glm::vec3(0, -0.5F, 0), 0});
  const std::uint32_t top = bottom + 1;
  m.vertices.push_back({glm::vec3(0, 0.5F, 0), 0});
  for (std::uint32_t i = 0; i < n; ++i) {
    // Wraps, so the last side joins the first corner.
    const std::uint32_t j = (i + 1) % n;
    // Corners go anticlockwise seen from above (+Y).
    m.indices.insert(m.indices.end(), {bottom, j, i});
    if (apex) {
      m.indices.insert(m.indices.end(), {i, j, top});
    } else {
      // Two triangles for the wall and one for the top cap; n + i is the corner above corner i.
      m.indices.insert(m.indices.end(), {i, j, n + j, i, n + j, n + i, top, n + i, n + j});
    }
  }
  return m;
}

// Starts from an icosahedron, 12 corners and 20 triangles, and splits every triangle into four per
// level: detail 1 gives 80 triangles, detail 3 gives 1280.
MeshData Sphere(int detail) {
  const float t = (1.0F + std::sqrt(5.0F)) / 2;
  std::vector<glm::vec3> p = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0},
                              {0, -1, t}, {0, 1, t}, {0, -1, -t}, {0, 1, -t},
                              {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
  std::vector<std::uint32_t> tris = {0, 11, 5, 0, 5,  1,  0,  1,  7,  0,  7, 10, 0, 10, 11,
                                     1, 5,  9, 5, 11, 4,  11, 10, 2,  10, 7, 6,  7, 1,  8,
                                     3, 9,  4, 3, 4,  2,  3,  2,  6,  3,  6, 8,  3, 8,  9,
                                     4, 9,  5, 2, 4,  11, 6,  2,  10, 8,  6, 7,  9, 8,  1};
  for (int level = 0; level < detail; ++level) {
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> middles;
    auto middle = [&](std::uint32_t a, std::uint32_t b) {
      // Two triangles meet at an edge and name its ends in opposite order; sorting the pair lets
      // both find the same middle. A second vertex there would let jitter tear the surface open.
      const auto key = std::minmax(a, b);
      // The current size is the index that the push_back below fills.
      auto [it, added] = middles.try_emplace(key, static_cast<std::uint32_t>(p.size()));
      if (added) p.push_back((p[a] + p[b]) * 0.5F);
      return it->second;
    };
    std::vector<std::uint32_t> next;
    for (std::size_t i = 0; i < tris.size(); i += 3) {
      const std::uint32_t a = tris[i], b = tris[i + 1], c = tris[i + 2];
      const std::uint32_t ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
      // Three corner triangles and the central one, each wound like the original.
      next.insert(next.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
    }
    tris = std::move(next);
  }
  MeshData m;
  // The middles lie on flat faces until here; normalizing pushes them out to the sphere, at radius
  // 0.5 like the other shapes.
  for (const glm::vec3& v : p) m.vertices.push_back({glm::normalize(v) * 0.5F, 0});
  m.indices = std::move(tris);
  return m;
}

// A triangular prism: a rectangle at the bottom and a ridge along X at the top.
MeshData Wedge() {
  MeshData m;
  m.vertices = {{{-0.5F, -0.5F, -0.5F}, 0}, {{0.5F, -0.5F, -0.5F}, 0}, {{0.5F, -0.5F, 0.5F}, 0},
                {{-0.5F, -0.5F, 0.5F}, 0},  {{-0.5F, 0.5F, 0.0F}, 0},  {{0.5F, 0.5F, 0.0F}, 0}};
  m.indices = {0, 1, 2, 0, 2, 3,   // bottom
               3, 2, 5, 3, 5, 4,   // +Z slope
               1, 0, 4, 1, 4, 5,   // -Z slope
               0, 3, 4, 2, 1, 5};  // ends
  return m;
}

// A repeatable pseudo-random value in [-1, 1] for a corner.
float Hash(std::uint32_t seed, std::uint32_t index, std::uint32_t axis) {
  // Three numbers per corner keep the axes apart: corner 2 uses 6, 7 and 8. With the seed in the
  // upper half, different seeds cannot meet on the same value.
  engine::SeededRandom r((static_cast<std::uint64_t>(seed) << 32) ^ (index * 3U + axis));
  return r.Unit() * 2 - 1;
}

// An FNV-1a hash, so a name gives the same seed, and the same jitter, on every run. The cast to
// unsigned char keeps bytes above 127 from being sign-extended where char is signed.
std::uint32_t NameSeed(const std::string& name) {
  std::uint32_t h = 2166136261U;
  for (const char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619U;
  return h;
}

}  // namespace

std::uint32_t PackColor(glm::vec3 rgb, bool lit) {
  // Red is in the lowest byte. The top byte carries the lit mark, not opacity: lit (1, 0.5, 0)
  // packs to 0xFF0080FF, and an unlit colour has 0 there.
  return ToByte(rgb.r) | (ToByte(rgb.g) << 8) | (ToByte(rgb.b) << 16) | ((lit ? 255U : 0U) << 24);
}

std::uint32_t PackNormal(glm::vec3 unit) {
  auto byte = [](float v) {
    // The step through an unsigned byte stops a negative value from filling the bytes above it
    // with ones: -1 becomes -127, stored as 0x81.
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(
        static_cast<std::int8_t>(std::lround(std::clamp(v, -1.0F, 1.0F) * 127.0F))));
  };
  return byte(unit.x) | (byte(unit.y) << 8) | (byte(unit.z) << 16);
}

glm::vec3 UnpackNormal(std::uint32_t packed) {
  auto value = [packed](int shift) {
    const auto b = static_cast<std::int8_t>(static_cast<std::uint8_t>(packed >> shift));
    // A stored -128 would give slightly less than -1, so it is held there.
    return std::max(static_cast<float>(b) / 127.0F, -1.0F);
  };
  return {value(0), value(8), value(16)};
}

// A vertex holds one normal, so a corner shared by three faces must become three vertices. A box
// of 8 vertices and 36 indices comes out with 36 of each.
MeshData FlatShaded(const MeshData& mesh) {
  MeshData out;
  out.vertices.reserve(mesh.indices.size());
  out.indices.reserve(mesh.indices.size());
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const Vertex* corner[3] = {&mesh.vertices[mesh.indices[i]], &mesh.vertices[mesh.indices[i + 1]],
                               &mesh.vertices[mesh.indices[i + 2]]};
    const glm::vec3 n = glm::cross(corner[1]->position - corner[0]->position,
                                   corner[2]->position - corner[0]->position);
    const float length = glm::length(n);
    // A triangle without area has no direction; it gets an upward normal instead of a division by
    // zero.
    const std::uint32_t packed = PackNormal(length > 1e-12F ? n / length : glm::vec3(0, 1, 0));
    for (const Vertex* v : corner) {
      out.indices.push_back(static_cast<std::uint32_t>(out.vertices.size()));
      out.vertices.push_back({v->position, v->color, packed});
    }
  }
  return out;
}

void MeshData::Append(const MeshData& other) {
  // Taken before the insert, since the other mesh's indices count from its own first vertex: with
  // 8 vertices here, its index 0 becomes 8. `other` must not be this same mesh.
  const auto base = static_cast<std::uint32_t>(vertices.size());
  vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
  for (const std::uint32_t i : other.indices) indices.push_back(base + i);
}

glm::vec3 MeshData::BoundsMin() const {
  // An empty mesh reports a box of no size at the origin, here and in BoundsMax.
  if (vertices.empty()) return glm::vec3(0);
  glm::vec3 lo = vertices[0].position;
  for (const Vertex& v : vertices) lo = glm::min(lo, v.position);
  return lo;
}

glm::vec3 MeshData::BoundsMax() const {
  if (vertices.empty()) return glm::vec3(0);
  glm::vec3 hi = vertices[0].position;
  for (const Vertex& v : vertices) hi = glm::max(hi, v.position);
  return hi;
}

MeshData UnitShape(Shape shape, int sides, int detail) {
  switch (shape) {
    case Shape::kBox:
      return Box();
    case Shape::kCylinder:
      return Prism(std::max(sides, 3), false);
    case Shape::kCone:
      return Prism(std::max(sides, 3), true);
    case Shape::kSphere:
      return Sphere(std::clamp(detail, 0, 3));
    case Shape::kWedge:
      return Wedge();
  }
  // Reached only by a value outside the enumeration.
  return Box();
}

MeshData BuildPart(const ShapePart& part, std::uint32_t seed) {
  MeshData m = UnitShape(part.shape, part.sides, part.detail);
  // Each glm call multiplies on the right, so the last one written acts first: X, Y, Z rotation,
  // then the move.
  glm::mat4 place = glm::translate(glm::mat4(1.0F), part.at);
  place = glm::rotate(place, glm::radians(part.rotate.z), glm::vec3(0, 0, 1));
  place = glm::rotate(place, glm::radians(part.rotate.y), glm::vec3(0, 1, 0));
  place = glm::rotate(place, glm::radians(part.rotate.x), glm::vec3(1, 0, 0));
  const std::uint32_t color = PackColor(glm::vec3(part.color), !part.glow);
  for (std::uint32_t i = 0; i < m.vertices.size(); ++i) {
    glm::vec3 p = m.vertices[i].position;
    if (part.jitter > 0) {
      // Added before scaling, so it is a share of the size: jitter 0.1 on an extent of 2 moves a
      // corner by up to 0.2. The offset depends on the corner's index, which keeps the triangles
      // around a shared corner together.
      p += glm::vec3(Hash(seed, i, 0), Hash(seed, i, 1), Hash(seed, i, 2)) * part.jitter;
    }
    m.vertices[i] = {glm::vec3(place * glm::vec4(p * part.size, 1.0F)), color};
  }
  return m;
}

MeshData BuildKindMesh(const KindRecipe& recipe, int level) {
  auto volume = [](const ShapePart& p) { return p.size.x * p.size.y * p.size.z; };
  float largest = 0;
  for (const ShapePart& p : recipe.parts) largest = std::max(largest, volume(p));
  // Parts smaller than this share of the largest one's volume are left out at the coarser
  // levels, where they would be a pixel or less.
  constexpr float kKeep[kKindDetailLevels] = {0, 0.02F, 0.5F};
  // Level 0 keeps every part. At level 2 with a largest volume of 1, parts below 0.5 go. The
  // largest part always passes, so a recipe with parts never yields an empty mesh.
  const float keep = kKeep[std::clamp(level, 0, kKindDetailLevels - 1)] * largest;
  MeshData m;
  const std::uint32_t seed = NameSeed(recipe.name);
  for (std::size_t i = 0; i < recipe.parts.size(); ++i) {
    ShapePart part = recipe.parts[i];
    if (volume(part) < keep) continue;
    if (level >= 1) {
      part.detail = std::max(0, part.detail - level);
      // Sides halve per level down to a floor: 16 becomes 8 and then 4, while 8 at level 2 would
      // be 2 and is raised to 3.
      part.sides = std::max(level >= 2 ? 3 : 4, part.sides / (1 << level));
    }
    // Seeded by the part's place in the recipe, not by the number kept, so leaving out a small
    // part does not change the jitter of those after it.
    m.Append(BuildPart(part, seed + static_cast<std::uint32_t>(i)));
  }
  return m;
}

MeshData BuildMissingKindMesh() {
  ShapePart part;
  part.size = glm::vec3(0.6F);
  // Half the size above the origin, so the cube stands on the ground. It is unlit magenta, visible
  // in the dark too.
  part.at = glm::vec3(0, 0.3F, 0);
  part.color = glm::vec4(1, 0, 1, 1);
  part.glow = true;
  return BuildPart(part, 0);
}

namespace {

glm::vec3 GroundColor(const engine::TerrainLook& look, const TerrainPalette& palette, float height,
                      float slope, float patch) {
  auto blend = [](float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0F, 1.0F);
    // Smooth step: 0 up to the first edge, 1 from the second, flat at both ends, so bands meet
    // without a visible line.
    return t * t * (3 - 2 * t);
  };
  // The order is the priority: grass and meadow give way to sand, seabed and deep as height falls,
  // then rock covers steep ground, and snow, laid last, covers rock as well. With the shore at 0,
  // ground below -0.4 is fully sand before the deeper bands apply.
  glm::vec3 c = glm::mix(palette.grass, palette.meadow, blend(-0.2F, 0.4F, patch));
  c = glm::mix(palette.sand, c, blend(look.shoreHeight - 0.4F, look.shoreHeight + 0.6F, height));
  c = glm::mix(palette.seabed, c, blend(look.shoreHeight - 4, look.shoreHeight - 1.5F, height));
  c = glm::mix(palette.deep, c, blend(look.shoreHeight - 14, look.shoreHeight - 5, height));
  c = glm::mix(c, palette.rock, blend(look.rockSlope - 4, look.rockSlope + 4, slope));
  c = glm::mix(c, palette.snow, blend(look.snowHeight, look.snowHeight + 3, height));
  return c;
}

}  // namespace

namespace {

// Height of the coarse surface of `step` at sample (c, r) of the full grid, in the cell that
// starts at (c0, r0); the split of each cell matches the triangles below.
float CoarseHeight(const engine::HeightField& f, int c0, int r0, int step, int c, int r) {
  const float u = static_cast<float>(c - c0) / static_cast<float>(step);
  const float v = static_cast<float>(r - r0) / static_cast<float>(step);
  const float h00 = f.At(c0, r0), h10 = f.At(c0 + step, r0);
  const float h01 = f.At(c0, r0 + step), h11 = f.At(c0 + step, r0 + step);
  // The cell is split along the diagonal from (c0 + step, r0) to (c0, r0 + step). Each side is the
  // plane through its three corners; on the diagonal both give the same height. A change to the
  // triangle split in BuildTerrainMesh needs the same change here.
  if (u + v <= 1) return h00 + u * (h10 - h00) + v * (h01 - h00);
  return h11 + (1 - u) * (h01 - h11) + (1 - v) * (h10 - h11);
}

// The largest vertical gap between the full grid and the coarse surface over the chunk, borders
// included. The step must divide both sides of the chunk.
float LevelError(const engine::HeightField& f, int c0, int r0, int c1, int r1, int step) {
  float error = 0;
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) {
      // Rounds down to the start of the cell, and puts the far border in the last cell: from 0 to
      // 32 with step 4, sample 30 belongs to 28, and sample 32 also to 28 instead of a cell beyond
      // the chunk.
      const int cc = std::min(c0 + (c - c0) / step * step, c1 - step);
      const int rc = std::min(r0 + (r - r0) / step * step, r1 - step);
      error = std::max(error, std::abs(f.At(c, r) - CoarseHeight(f, cc, rc, step, c, r)));
    }
  }
  return error;
}

// Walls hanging `depth` below the chunk's border at this level, facing both ways.
void AddSkirt(const engine::HeightField& f, int c0, int r0, int c1, int r1, int step, float depth,
              MeshData& m) {
  // Walks the border once round. Each loop stops before its last corner, which the next one adds,
  // so no corner appears twice.
  std::vector<glm::ivec2> ring;
  for (int c = c0; c < c1; c += step) ring.emplace_back(c, r0);
  for (int r = r0; r < r1; r += step) ring.emplace_back(c1, r);
  for (int c = c1; c > c0; c -= step) ring.emplace_back(c, r1);
  for (int r = r1; r > r0; r -= step) ring.emplace_back(c0, r);
  const auto columns = static_cast<std::uint32_t>(f.Columns());
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const glm::ivec2 a = ring[i];
    const glm::ivec2 b = ring[(i + 1) % ring.size()];
    // Holds only while the terrain grid is at the front of the mesh, row by row. Skirt vertices
    // are appended behind it.
    const std::uint32_t top0 =
        static_cast<std::uint32_t>(a.y) * columns + static_cast<std::uint32_t>(a.x);
    const std::uint32_t top1 =
        static_cast<std::uint32_t>(b.y) * columns + static_cast<std::uint32_t>(b.x);
    const auto low0 = static_cast<std::uint32_t>(m.vertices.size());
    // Copies, since the push_backs below may move the storage. The wall keeps the colour of the
    // ground above it.
    Vertex v0 = m.vertices[top0];
    Vertex v1 = m.vertices[top1];
    v0.position.y -= depth;
    v1.position.y -= depth;
    m.vertices.push_back(v0);
    m.vertices.push_back(v1);
    const std::uint32_t low1 = low0 + 1;
    // Both windings are present, so the wall shows from either side under back-face culling.
    m.indices.insert(m.indices.end(), {top0, low0, top1, top1, low0, low1,    // one side
                                       top0, top1, low0, top1, low1, low0});  // the other
  }
}

}  // namespace

TerrainMesh BuildTerrainMesh(const engine::TerrainLook& look, const TerrainPalette& palette,
                             int chunkCells) {
  TerrainMesh out;
  if (!look.heightField) return out;
  const engine::HeightField& f = *look.heightField;
  // The seed is fixed, so the same terrain gets the same patches each time it is built.
  const engine::GradientNoise patches(0x7E44A1ULL);
  out.mesh.vertices.reserve(static_cast<std::size_t>(f.Columns()) * f.Rows());
  // Sample (c, r) becomes vertex r * columns + c; chunks, levels and skirts all index by this
  // rule, so nothing may be added before the grid.
  for (int r = 0; r < f.Rows(); ++r) {
    for (int c = 0; c < f.Columns(); ++c) {
      const glm::vec2 p = f.SamplePosition(c, r);
      const float h = f.At(c, r);
      const float patch = patches.Fractal(p.x / 60, p.y / 60, 3, 2, 0.5F);
      // A little brightness noise per corner keeps large flat areas from looking plastic.
      const float grain = 1 + 0.05F * patches.Sample(p.x * 0.37F + 11, p.y * 0.37F - 7);
      // Grain can push a bright channel above 1; packing clamps it.
      const glm::vec3 color =
          GroundColor(look, palette, h, f.SlopeDegrees(p.x, p.y), patch) * grain;
      out.mesh.vertices.push_back({glm::vec3(p.x, h, p.y), PackColor(color)});
    }
  }
  const int cells = std::max(chunkCells, 1);
  const auto columns = static_cast<std::uint32_t>(f.Columns());
  // Neighbouring chunks share their border samples. With 100 columns and 32 cells the chunks start
  // at 0, 32, 64 and 96, the last reaching just to 99.
  for (int r0 = 0; r0 < f.Rows() - 1; r0 += cells) {
    for (int c0 = 0; c0 < f.Columns() - 1; c0 += cells) {
      const int r1 = std::min(r0 + cells, f.Rows() - 1);
      const int c1 = std::min(c0 + cells, f.Columns() - 1);
      TerrainChunk chunk;
      // The height range starts inside out, so the first sample sets both ends. The y of a sample
      // position is world Z.
      chunk.boundsMin = glm::vec3(f.SamplePosition(c0, r0).x, 1e30F, f.SamplePosition(c0, r0).y);
      chunk.boundsMax = glm::vec3(f.SamplePosition(c1, r1).x, -1e30F, f.SamplePosition(c1, r1).y);
      for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
          chunk.boundsMin.y = std::min(chunk.boundsMin.y, f.At(c, r));
          chunk.boundsMax.y = std::max(chunk.boundsMax.y, f.At(c, r));
        }
      }
      // Levels while the step still divides the chunk.
      std::vector<int> steps;
      // A chunk of 32 by 32 cells gets steps 1, 2, 4, 8, 16 and 32; one of 32 by 12 stops at 4,
      // because 8 does not divide 12.
      for (int step = 1; step <= std::min(c1 - c0, r1 - r0); step *= 2) {
        if ((c1 - c0) % step != 0 || (r1 - r0) % step != 0) break;
        steps.push_back(step);
      }
      float error = 0;
      std::vector<float> errors;
      for (const int step : steps) {
        // Carries the worst error so far, so the stored errors never shrink from one level to the
        // next coarser one.
        error = std::max(error, step == 1 ? 0.0F : LevelError(f, c0, r0, c1, r1, step));
        errors.push_back(error);
      }
      // Based on the coarsest level's error and used for every level of the chunk: an error of 0.8
      // gives 2.1, and flat ground still gets 1. The walls hide the cracks where neighbours are
      // drawn at different levels.
      const float skirt = std::max(1.0F, error * 2 + 0.5F);
      for (std::size_t l = 0; l < steps.size(); ++l) {
        const int step = steps[l];
        // The range opens before the surface and is closed after the skirt, so one draw covers
        // both.
        TerrainLevel level{static_cast<std::uint32_t>(out.mesh.indices.size()), 0, errors[l]};
        const auto stride = static_cast<std::uint32_t>(step) * columns;
        for (int r = r0; r < r1; r += step) {
          for (int c = c0; c < c1; c += step) {
            const auto a = static_cast<std::uint32_t>(r) * columns + static_cast<std::uint32_t>(c);
            const std::uint32_t b = a + stride;  // `step` rows on (+Z)
            const auto s = static_cast<std::uint32_t>(step);
            out.mesh.indices.insert(out.mesh.indices.end(), {a, b, a + s, a + s, b, b + s});
          }
        }
        if (steps.size() > 1) AddSkirt(f, c0, r0, c1, r1, step, skirt, out.mesh);
        level.indexCount = static_cast<std::uint32_t>(out.mesh.indices.size()) - level.firstIndex;
        chunk.levels.push_back(level);
      }
      out.chunks.push_back(std::move(chunk));
    }
  }
  return out;
}

MeshData BuildWaterMesh(const engine::WaterLook& look) {
  MeshData m;
  const std::uint32_t color = PackColor(look.color);
  // The mesh lies at height 0 around the origin; the size is the full extent, so it is halved.
  const glm::vec2 half = look.size * 0.5F;
  if (!look.round) {
    m.vertices = {{{-half.x, 0, -half.y}, color},
                  {{-half.x, 0, half.y}, color},
                  {{half.x, 0, half.y}, color},
                  {{half.x, 0, -half.y}, color}};
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
  }
  constexpr std::uint32_t kSegments = 48;
  m.vertices.push_back({glm::vec3(0), color});
  for (std::uint32_t i = 0; i < kSegments; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / kSegments;
    // Size (10, 6) gives an ellipse reaching 5 along X and 3 along Z. The minus sign makes the fan
    // wind to face upwards.
    m.vertices.push_back({glm::vec3(std::cos(a) * half.x, 0, -std::sin(a) * half.y), color});
  }
  for (std::uint32_t i = 0; i < kSegments; ++i) {
    // Vertex 0 is the centre, so rim corners start at 1; the last triangle is 0, 48, 1 and closes
    // the rim.
    m.indices.insert(m.indices.end(), {0, 1 + i, 1 + (i + 1) % kSegments});
  }
  return m;
}

}  // namespace Keldara::Render
