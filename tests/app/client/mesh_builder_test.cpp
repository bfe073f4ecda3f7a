/*
 * Checks the CPU side of the meshes: unit shapes, sized and placed parts, whole kinds, terrain
 * with detail levels, flat shading and water. The tests look at plain vertex and index arrays, so
 * they need no graphics context. Winding is tested through cross products, since the order of a
 * triangle's corners decides which side is its front. The terrain tests build on a height field,
 * whose samples, chunks and levels must agree with the index ranges that the levels name.
 */
#include "app/render/mesh_builder.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

using namespace Keldara::Render;

// Every edge of a closed surface is used once in each direction, and for these convex
// shapes every face points away from the middle.
void ExpectClosedAndOutward(const MeshData& m, const std::string& what) {
  // An ASSERT leaves only this helper, not the calling test, so the other shapes are still checked
  // after an empty mesh.
  ASSERT_GT(m.TriangleCount(), 0U) << what;
  std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
  const glm::vec3 centre = (m.BoundsMin() + m.BoundsMax()) * 0.5F;
  for (std::size_t i = 0; i < m.indices.size(); i += 3) {
    const std::uint32_t t[3] = {m.indices[i], m.indices[i + 1], m.indices[i + 2]};
    // The key keeps the direction: a triangle 0, 1, 2 adds (0,1), (1,2) and (2,0). Its neighbour
    // across the first edge must add (1,0).
    for (int k = 0; k < 3; ++k) ++edges[{t[k], t[(k + 1) % 3]}];
    const glm::vec3 a = m.vertices[t[0]].position, b = m.vertices[t[1]].position,
                    c = m.vertices[t[2]].position;
    // With corners running counter-clockwise as seen from outside, this product points outwards.
    // Swapping two corners would turn it round.
    const glm::vec3 normal = glm::cross(b - a, c - a);
    EXPECT_GT(glm::dot(normal, (a + b + c) / 3.0F - centre), 0) << what << " triangle " << i / 3;
  }
  for (const auto& [edge, count] : edges) {
    EXPECT_EQ(count, 1) << what << " edge used twice the same way";
    // An edge without its reverse has a face on one side only, which is a hole in the surface.
    // This works because neighbouring faces share vertex indices.
    EXPECT_EQ(edges.count({edge.second, edge.first}), 1U) << what << " open edge";
  }
}

TEST(MeshBuilderTest, ShapesAreClosedAndFaceOutwards) {
  const std::pair<Shape, const char*> shapes[] = {{Shape::kBox, "box"},
                                                  {Shape::kCylinder, "cylinder"},
                                                  {Shape::kCone, "cone"},
                                                  {Shape::kWedge, "wedge"}};
  for (const auto& [shape, name] : shapes) {
    // Three is the smallest count of sides that encloses an area, and 7 adds an odd count above
    // it.
    for (const int sides : {3, 4, 7}) ExpectClosedAndOutward(UnitShape(shape, sides, 0), name);
  }
  for (const int detail : {0, 1, 2}) {
    ExpectClosedAndOutward(UnitShape(Shape::kSphere, 8, detail), "sphere");
  }
  // Detail 0 has 20 triangles, and one more level splits each into four: 20 * 4 = 80.
  EXPECT_EQ(UnitShape(Shape::kSphere, 8, 0).TriangleCount(), 20U);
  EXPECT_EQ(UnitShape(Shape::kSphere, 8, 1).TriangleCount(), 80U);
}

TEST(MeshBuilderTest, PartsAreSizedTurnedAndPlaced) {
  ShapePart part;
  part.size = glm::vec3(2, 1, 4);
  part.at = glm::vec3(1, 2, 3);
  MeshData m = BuildPart(part, 0);
  // The part is centred on its place, so each side lies half its size away: X is 1 - 1 to 1 + 1, Y
  // is 2 - 0.5 to 2 + 0.5, and Z is 3 - 2 to 3 + 2.
  EXPECT_EQ(m.BoundsMin(), glm::vec3(0, 1.5F, 1));
  EXPECT_EQ(m.BoundsMax(), glm::vec3(2, 2.5F, 5));
  part.rotate = glm::vec3(0, 90, 0);  // X and Z extents swap
  m = BuildPart(part, 0);
  // The turn goes through sines and cosines, which rarely come out exact in floats, hence a
  // tolerance here and exact comparison above.
  EXPECT_NEAR(m.BoundsMax().x - m.BoundsMin().x, 4, 1e-4F);
  EXPECT_NEAR(m.BoundsMax().z - m.BoundsMin().z, 2, 1e-4F);
  // A glowing part is marked unlit in its colour's alpha.
  part.glow = true;
  // Alpha is the top byte of the packed colour, and 0 in it stands for unlit.
  EXPECT_EQ(BuildPart(part, 0).vertices[0].color >> 24, 0U);
}

TEST(MeshBuilderTest, CoarserLevelsOfEveryShippedKindHaveFewerTriangles) {
  const KindCatalog kinds = KindCatalog::Load(KELDARA_SOURCE_DIR "/content/world/kinds.json");
  for (const auto& [name, recipe] : kinds.Kinds()) {
    // Starts at the largest value so that level 0 passes the comparison. Equal counts are allowed,
    // as a simple recipe may have nothing left to leave out.
    std::size_t before = SIZE_MAX;
    for (int level = 0; level < kKindDetailLevels; ++level) {
      const std::size_t count = BuildKindMesh(recipe, level).TriangleCount();
      EXPECT_GT(count, 0U) << name << " level " << level;
      EXPECT_LE(count, before) << name << " level " << level;
      before = count;
    }
  }
}

engine::TerrainLook Look(engine::HeightField field) {
  engine::TerrainLook look;
  // The look holds its field by shared pointer, so the field is moved into a new one that the look
  // keeps alive.
  look.heightField = std::make_shared<engine::HeightField>(std::move(field));
  return look;
}

TEST(MeshBuilderTest, TerrainFollowsItsHeightFieldWithLevelsThatKnowTheirError) {
  engine::HeightField f = engine::HeightField::Square(65, 64);
  for (int r = 0; r < 65; ++r) {
    // The wave spans -3 to 3 and every fifth row is raised by 1. Steps of 2 or more skip some of
    // these rows, so coarser levels have a real error to report.
    for (int c = 0; c < 65; ++c) f.Set(c, r, std::sin(c * 0.3F) * 3 + (r % 5 == 0 ? 1.0F : 0.0F));
  }
  const TerrainMesh t = BuildTerrainMesh(Look(f), TerrainPalette{}, 32);
  // 65 samples a side make 64 cells, and chunks of 32 cells split them into 2 by 2.
  ASSERT_EQ(t.chunks.size(), 4U);
  for (int r = 0; r < 65; ++r) {
    for (int c = 0; c < 65; ++c) {
      const glm::vec3 p =
          t.mesh.vertices[static_cast<std::size_t>(r) * 65 + static_cast<std::size_t>(c)].position;
      ASSERT_EQ(p, glm::vec3(f.SamplePosition(c, r).x, f.At(c, r), f.SamplePosition(c, r).y));
    }
  }
  for (const TerrainChunk& chunk : t.chunks) {
    // Each level doubles the step: 1, 2, 4, 8, 16 and 32, the last crossing the whole chunk at
    // once.
    ASSERT_EQ(chunk.levels.size(), 6U);  // steps 1 to 32
    EXPECT_EQ(chunk.levels[0].error, 0);
    EXPECT_GT(chunk.levels[1].error, 0);
    // Errors may not shrink as levels get coarser, or choosing a level by its error would not be a
    // simple walk along the list.
    for (std::size_t l = 1; l < chunk.levels.size(); ++l) {
      EXPECT_GE(chunk.levels[l].error, chunk.levels[l - 1].error);
      EXPECT_LT(chunk.levels[l].indexCount, chunk.levels[l - 1].indexCount);
    }
    // A chunk is 32 samples wide, and 32 * 0.3 = 9.6 radians is more than a full wave. So each
    // chunk holds both a crest near 3 + 1 = 4 and a trough near -3.
    EXPECT_GE(chunk.boundsMax.y, 3.5F);
    EXPECT_LE(chunk.boundsMin.y, -2.5F);
  }
}

TEST(MeshBuilderTest, FlatGroundHasNoErrorAtAnyLevel) {
  const TerrainMesh t = BuildTerrainMesh(Look(engine::HeightField::Square(33, 100)), {}, 32);
  ASSERT_EQ(t.chunks.size(), 1U);
  for (const TerrainLevel& level : t.chunks[0].levels) EXPECT_EQ(level.error, 0);
}

TEST(MeshBuilderTest, FlatShadingGivesEachTriangleItsCornersAndOutwardNormal) {
  for (const Shape shape : {Shape::kBox, Shape::kCylinder, Shape::kSphere, Shape::kWedge}) {
    const MeshData shared = UnitShape(shape, 6, 1);
    const MeshData flat = FlatShaded(shared);
    ASSERT_EQ(flat.indices.size(), shared.indices.size());
    // No corner is shared any more, so there are as many vertices as indices, and each triangle
    // can have a normal of its own.
    ASSERT_EQ(flat.vertices.size(), shared.indices.size());
    for (std::size_t i = 0; i < flat.indices.size(); i += 3) {
      const Vertex& a = flat.vertices[i];
      const Vertex& b = flat.vertices[i + 1];
      const Vertex& c = flat.vertices[i + 2];
      EXPECT_EQ(flat.indices[i + 2], i + 2);
      EXPECT_EQ(a.position, shared.vertices[shared.indices[i]].position);
      EXPECT_EQ(a.normal, b.normal);
      EXPECT_EQ(a.normal, c.normal);
      const glm::vec3 n = UnpackNormal(a.normal);
      // Packing rounds the normal, so its length is only close to 1.
      EXPECT_NEAR(glm::length(n), 1, 0.02F);
      // Facing away from the shape's centre, like the winding.
      EXPECT_GT(glm::dot(n, (a.position + b.position + c.position) / 3.0F), 0) << i / 3;
    }
  }
  // The terrain keeps its levels' index ranges: the triangles stay in order.
  const TerrainMesh t = BuildTerrainMesh(Look(engine::HeightField::Square(33, 100)), {}, 16);
  const MeshData flat = FlatShaded(t.mesh);
  // The second chunk is used because its range need not start at index 0, where a shifted range
  // could go unnoticed.
  const TerrainLevel& level = t.chunks[1].levels[0];
  EXPECT_EQ(flat.vertices[level.firstIndex].position,
            t.mesh.vertices[t.mesh.indices[level.firstIndex]].position);
  EXPECT_EQ(UnpackNormal(PackNormal({0, -1, 0})), glm::vec3(0, -1, 0));
}

TEST(MeshBuilderTest, WaterFacesUp) {
  for (const bool round : {false, true}) {
    engine::WaterLook look;
    look.round = round;
    look.size = glm::vec2(10, 20);
    const MeshData m = BuildWaterMesh(look);
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
      const glm::vec3 a = m.vertices[m.indices[i]].position;
      // Only the sign of Y matters here: positive means that the triangle's front is seen from
      // above.
      const glm::vec3 n = glm::cross(m.vertices[m.indices[i + 1]].position - a,
                                     m.vertices[m.indices[i + 2]].position - a);
      EXPECT_GT(n.y, 0) << (round ? "round" : "square");
    }
    // The second number of the water's size is its extent along Z. The round outline must reach it
    // too, within a small rounding error.
    EXPECT_NEAR(m.BoundsMax().z - m.BoundsMin().z, 20, 1e-3F);
  }
}

}  // namespace
