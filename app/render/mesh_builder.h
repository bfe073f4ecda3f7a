#pragma once
// Triangle meshes built on the CPU from kind recipes, height fields and water surfaces.
// Faces wind counter-clockwise seen from outside. The builders share corners between
// triangles; `FlatShaded` then gives every triangle corners of its own that carry the
// triangle's normal, which gives the faceted low-poly look without the shaders having to
// work the normal out per pixel.

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

#include "app/render/kind_catalog.h"
#include "engine/terrain/height_field.h"
#include "engine/visual/surfaces.h"

namespace Keldara::Render {

struct Vertex {
  glm::vec3 position;
  std::uint32_t color;       // RGBA8 (R in the lowest byte); alpha 0 marks unlit (glowing) parts
  std::uint32_t normal = 0;  // signed bytes x, y, z (x in the lowest), 127 for 1
};

std::uint32_t PackColor(glm::vec3 rgb, bool lit = true);
std::uint32_t PackNormal(glm::vec3 unit);
glm::vec3 UnpackNormal(std::uint32_t packed);

struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;

  void Append(const MeshData& other);
  std::size_t TriangleCount() const { return indices.size() / 3; }
  // Axis-aligned bounds of the vertices; both zero when empty.
  glm::vec3 BoundsMin() const;
  glm::vec3 BoundsMax() const;
};

// The same triangles in the same order, each with three corners of its own carrying its
// normal; the index of corner k of triangle t is 3t + k. Degenerate triangles point up.
MeshData FlatShaded(const MeshData& mesh);

// One shape in the unit cube [-0.5, 0.5]^3, before the part's size and placement.
MeshData UnitShape(Shape shape, int sides, int detail);
// A part sized, jittered (by `seed`) and placed.
MeshData BuildPart(const ShapePart& part, std::uint32_t seed);
// Levels of detail of a kind's model: 0 is the full model; 1 rounds spheres and cylinders
// coarser and drops small parts; 2 keeps only the largest parts at their coarsest.
inline constexpr int kKindDetailLevels = 3;
MeshData BuildKindMesh(const KindRecipe& recipe, int level = 0);
// A bright magenta box that stands in for a kind with no recipe.
MeshData BuildMissingKindMesh();

// The terrain as one vertex grid with its triangles grouped into square chunks, so that a
// renderer can skip the chunks out of view and draw distant ones coarser. Each chunk has
// levels of detail, every one taking every 2^level-th sample, with the largest height
// error against the full grid; a skirt hanging from the chunk's edges hides the cracks
// where neighbours of different levels meet.
struct TerrainLevel {
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
  float error = 0;  // metres
};
struct TerrainChunk {
  glm::vec3 boundsMin{0.0F};
  glm::vec3 boundsMax{0.0F};
  std::vector<TerrainLevel> levels;  // finest first
};
struct TerrainMesh {
  MeshData mesh;
  std::vector<TerrainChunk> chunks;
};
TerrainMesh BuildTerrainMesh(const engine::TerrainLook& look, const TerrainPalette& palette,
                             int chunkCells = 32);

// A water surface at height 0 around the origin.
MeshData BuildWaterMesh(const engine::WaterLook& look);

}  // namespace Keldara::Render
