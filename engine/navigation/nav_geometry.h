#pragma once
// What a navigation mesh is built from: the terrain's height field, solid triangles of the
// static scenery, and water volumes too deep to wade, all in world space; and the settings of
// the build (the agent it is made for and the size of its cells and tiles).
//
// The hash of the inputs keys the mesh cache: any change of geometry, water or settings (or of
// the cache format) gives another hash, so a stale cache is never used.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/terrain/height_field.h"

namespace engine::navigation {

// Bumped whenever the build or the cache file changes meaning.
inline constexpr std::uint32_t kNavFormatVersion = 1;

struct NavBuildSettings {
  float cellSize = 0.5F;    // metres, horizontal voxel size
  float cellHeight = 0.2F;  // metres, vertical voxel size
  float agentRadius = 0.5F;
  float agentHeight = 2.0F;
  float agentMaxClimb = 0.6F;  // steps this high are walked over
  float agentMaxSlope = 45;    // degrees
  int tileSize = 64;           // cells per tile side
  float maxWadeDepth = 0.4F;   // ground this far under a water surface is still walked on
  float maxEdgeLength = 24;    // metres, longest polygon edge along a border
  float regionMinSize = 3;     // metres; smaller islands of walkable ground are dropped

  // Throws std::invalid_argument naming the setting that cannot be built with.
  void Check() const;
};

// An axis-aligned box in world space.
struct NavBox {
  glm::vec3 min{0.0F};
  glm::vec3 max{0.0F};
  bool Overlaps(const NavBox& other) const {
    return min.x <= other.max.x && max.x >= other.min.x && min.y <= other.max.y &&
           max.y >= other.min.y && min.z <= other.max.z && max.z >= other.min.z;
  }
};

class NavGeometry {
 public:
  // The terrain; world position = `offset` + (x, height, z) of the field's local point.
  void SetTerrain(HeightField field, const glm::vec3& offset = glm::vec3(0.0F));
  const std::optional<HeightField>& Terrain() const { return terrain_; }
  glm::vec3 TerrainOffset() const { return terrainOffset_; }

  // Solid triangles (three indices each) placed by `toWorld`.
  void AddTriangles(const std::vector<glm::vec3>& vertices,
                    const std::vector<std::uint32_t>& indices,
                    const glm::mat4& toWorld = glm::mat4(1.0F));
  // A solid box: centre, full edge lengths and rotation in world space.
  void AddBox(const glm::vec3& centre, const glm::vec3& size,
              const glm::quat& rotation = glm::quat(1.0F, 0.0F, 0.0F, 0.0F));
  // A solid upright prism of eight sides filling the box (trunks, boulders, posts).
  void AddUprightPrism(const NavBox& bounds);
  // A water volume: ground deeper than the settings' wading depth under its top is not walked.
  void AddWater(const NavBox& volume) { water_.push_back(volume); }

  const std::vector<glm::vec3>& Vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& Indices() const { return indices_; }
  const std::vector<NavBox>& Water() const { return water_; }
  bool Empty() const { return !terrain_ && indices_.empty(); }

  // World bounds of the terrain and the solids; nothing when there is no geometry.
  std::optional<NavBox> Bounds() const;

 private:
  std::optional<HeightField> terrain_;
  glm::vec3 terrainOffset_{0.0F};
  std::vector<glm::vec3> vertices_;
  std::vector<std::uint32_t> indices_;
  std::vector<NavBox> water_;
};

// FNV-1a over the format version, the settings and every input value.
std::uint64_t HashNavInputs(const NavGeometry& geometry, const NavBuildSettings& settings);

}  // namespace engine::navigation
