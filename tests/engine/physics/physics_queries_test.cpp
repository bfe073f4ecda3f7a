/*
 * Checks what rays, sphere casts, overlaps and closest-point calls answer for boxes, balls,
 * capsules, height fields and meshes. Small scenes with known face positions come from fixture
 * classes, and each test compares names, distances or points worked out by hand from those
 * positions. Most queries run without a single engine step, so they rely on colliders being found
 * as soon as they are added. Height field tests share one sample grid, which serves both as input
 * and as the expected answer.
 */
#include <algorithm>
#include <set>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/height_field_collider.h"
#include "engine/physics/mesh_collider.h"
#include "physics_fixture.h"

namespace physics_test {
namespace {

using engine::physics::CapsuleCollider;
using engine::physics::HeightFieldCollider;
using engine::physics::kAllLayers;
using engine::physics::kDefaultRaycastLayers;
using engine::physics::kIgnoreRaycastLayer;
using engine::physics::LayerBit;
using engine::physics::LayerMask;
using engine::physics::MeshCollider;
using engine::physics::QueryTriggers;

constexpr glm::vec3 kForward(0.0F, 0.0F, -1.0F);
constexpr glm::vec3 kDown(0.0F, -1.0F, 0.0F);

// Turns a result into a set, so the order of overlap results does not matter. The size check
// catches a repeated collider, but two colliders with the same name would trip it as well, so
// names in a scene must differ.
std::set<std::string> Names(const std::vector<Collider*>& colliders) {
  std::set<std::string> names;
  for (const Collider* c : colliders) names.insert(c->Object().Name());
  EXPECT_EQ(names.size(), colliders.size()) << "a collider was reported twice";
  return names;
}

// Along the ray from the origin towards -z: an "Ignore Raycast" box, a trigger zone, a wall
// on layer 8 and a far box.
class RayScene : public PhysicsFixture {
 protected:
  // Sizes are full widths, so the near faces lie at z = -1.75, -2.75, -4.5 and -9.5.
  RayScene() {
    Box("Ghost", {0, 0, -2}, glm::vec3(0.5F), kIgnoreRaycastLayer);
    Box("Zone", {0, 0, -3}, glm::vec3(0.5F), 0, true);
    Box("Wall", {0, 0, -5}, glm::vec3(1.0F), 8);
    Box("Far", {0, 0, -10}, glm::vec3(1.0F));
  }
};

TEST_F(RayScene, RaycastReportsTheNearestColliderWithPointNormalAndDistance) {
  // The default mask skips Ghost and Ignore skips Zone, which leaves Wall as the nearest, with its
  // face at 5 - 0.5 = 4.5 m.
  const auto hit =
      world.Raycast({0, 0, 0}, kForward, 100, kDefaultRaycastLayers, QueryTriggers::Ignore);
  ASSERT_TRUE(hit);
  EXPECT_EQ(NameOf(hit->collider), "Wall");
  EXPECT_EQ(hit->object, &hit->collider->Object());
  // No object here has a rigid body, so the hit must carry null.
  EXPECT_EQ(hit->rigidBody, nullptr);
  EXPECT_NEAR(hit->distance, 4.5F, 1e-3F);
  EXPECT_NEAR(hit->point.z, -4.5F, 1e-3F);
  // The normal points out of the face, back towards the start of the ray.
  EXPECT_NEAR(hit->normal.z, 1.0F, 1e-3F);
}

struct MaskCase {
  const char* label;
  LayerMask mask;
  QueryTriggers triggers;
  // Matters only for rows that use UseWorldDefault; the other rows set it to show that an explicit
  // choice wins or is unaffected.
  bool worldHitsTriggers;
  const char* expected;
};

TEST_F(RayScene, MasksAndTriggerChoiceDecideWhatTheRayHits) {
  // Clears bit 8 and keeps the other default layers, so Wall alone drops out.
  const LayerMask noWall = kDefaultRaycastLayers & ~LayerBit(8);
  const MaskCase cases[] = {
      {"default mask skips Ignore Raycast, world default hits triggers", kDefaultRaycastLayers,
       QueryTriggers::UseWorldDefault, true, "Zone"},
      {"triggers left out", kDefaultRaycastLayers, QueryTriggers::Ignore, true, "Wall"},
      {"world default leaves triggers out", kDefaultRaycastLayers, QueryTriggers::UseWorldDefault,
       false, "Wall"},
      {"explicit collide beats the world default", kDefaultRaycastLayers, QueryTriggers::Collide,
       false, "Zone"},
      {"layer 8 masked out", noWall, QueryTriggers::Ignore, true, "Far"},
      {"every layer", kAllLayers, QueryTriggers::Ignore, true, "Ghost"},
      {"only layer 8", LayerBit(8), QueryTriggers::Collide, true, "Wall"},
      {"nothing", 0, QueryTriggers::Collide, true, "(none)"},
  };
  for (const MaskCase& c : cases) {
    // The setting stays on the world between queries, so each row sets it anew instead of
    // inheriting the previous one.
    world.SetQueriesHitTriggers(c.worldHitsTriggers);
    const auto hit = world.Raycast({0, 0, 0}, kForward, 100, c.mask, c.triggers);
    EXPECT_EQ(NameOf(hit ? hit->collider : nullptr), c.expected) << c.label;
  }
}

TEST_F(RayScene, RaycastAllReportsEachColliderOnceNearestFirst) {
  // With every layer and triggers included, all four boxes must appear.
  const auto hits = world.RaycastAll({0, 0, 0}, kForward, 100, kAllLayers, QueryTriggers::Collide);
  std::vector<std::string> names;
  names.reserve(hits.size());
  for (const auto& h : hits) names.push_back(NameOf(h.collider));
  EXPECT_EQ(names, (std::vector<std::string>{"Ghost", "Zone", "Wall", "Far"}));
  EXPECT_NEAR(hits.back().distance, 9.5F, 1e-3F);
}

TEST_F(RayScene, LengthLimitsRaysAndLinecasts) {
  // Wall's face is at 4.5 m, so a ray of 4.4 m stops short and one of 4.6 m reaches it.
  EXPECT_FALSE(
      world.Raycast({0, 0, 0}, kForward, 4.4F, kDefaultRaycastLayers, QueryTriggers::Ignore));
  EXPECT_TRUE(
      world.Raycast({0, 0, 0}, kForward, 4.6F, kDefaultRaycastLayers, QueryTriggers::Ignore));
  // A linecast takes an end point instead of a direction and a length; this one ends 0.1 m before
  // the wall.
  EXPECT_FALSE(
      world.Linecast({0, 0, 0}, {0, 0, -4.4F}, kDefaultRaycastLayers, QueryTriggers::Ignore));
  // Cast from the other side, the line meets Far first, at its back face z = -10.5, which is 20 -
  // 10.5 = 9.5 m along.
  const auto hit =
      world.Linecast({0, 0, -20}, {0, 0, 0}, kDefaultRaycastLayers, QueryTriggers::Ignore);
  ASSERT_TRUE(hit);
  EXPECT_EQ(NameOf(hit->collider), "Far");
  EXPECT_NEAR(hit->distance, 9.5F, 1e-3F);
  EXPECT_FALSE(world.Raycast({0, 0, 0}, glm::vec3(0.0F), 100));  // no direction
}

TEST_F(PhysicsFixture, SphereCastFindsWhatAThinRayMisses) {
  // The post spans x from 0.3 to 1.3, so a ray along x = 0 passes beside it.
  Box("Post", {0.8F, 0, -5}, glm::vec3(1.0F));
  EXPECT_FALSE(world.Raycast({0, 0, 0}, kForward, 20));
  // The radius is 0.5 and the edge is 0.3 to the side, so contact comes sqrt(0.25 - 0.09) = 0.4
  // before the face at 4.5 m, giving 4.1 m.
  const auto hit = world.SphereCast({0, 0, 0}, 0.5F, kForward, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(NameOf(hit->collider), "Post");
  // The sphere meets the post's edge at x = 0.3 once its centre is 0.4 short of the face
  // (Bullet rounds box edges by their 4 cm margin, which adds 2 cm here).
  EXPECT_NEAR(hit->distance, 4.1F, 0.03F);
  EXPECT_EQ(world.SphereCastAll({0, 0, 0}, 0.5F, kForward, 20).size(), 1U);
  // A radius of 0.2 does not bridge the 0.3 m gap to the post.
  EXPECT_FALSE(world.SphereCast({0, 0, 0}, 0.2F, kForward, 20));
}

// Box A at the origin, box B 3 m along x, a trigger 3 m along z and box C on layer 5 above.
class OverlapScene : public PhysicsFixture {
 protected:
  // Unit boxes reach 0.5 m from their centres, so the gap between A and B runs from x = 0.5 to x =
  // 2.5.
  OverlapScene() {
    Box("A", {0, 0, 0});
    Box("B", {3, 0, 0});
    Box("T", {0, 0, 3}, glm::vec3(1.0F), 0, true);
    Box("C", {0, 3, 0}, glm::vec3(1.0F), 5);
  }
};

TEST_F(OverlapScene, ShapesReportTheCollidersTheyTouch) {
  using Set = std::set<std::string>;
  const glm::quat quarterTurn = glm::angleAxis(glm::radians(90.0F), glm::vec3(0, 1, 0));
  const LayerMask noFive = kAllLayers & ~LayerBit(5);
  EXPECT_EQ(Names(world.OverlapSphere({0, 0, 0}, 0.2F)), Set{"A"});
  // The centre is 1 m from both faces, so a radius of 1.1 touches both boxes and 0.9 touches
  // neither.
  EXPECT_EQ(Names(world.OverlapSphere({1.5F, 0, 0}, 1.1F)), (Set{"A", "B"}));
  EXPECT_EQ(Names(world.OverlapSphere({1.5F, 0, 0}, 0.9F)), Set{});
  // The two points are the ends of the capsule's axis, here the centres of A and C.
  EXPECT_EQ(Names(world.OverlapCapsule({0, 0, 0}, {0, 3, 0}, 0.2F)), (Set{"A", "C"}));
  EXPECT_EQ(Names(world.OverlapCapsule({0, 0, 0}, {0, 3, 0}, 0.2F, noFive)), Set{"A"});
  EXPECT_EQ(Names(world.OverlapBox({1.5F, 0, 0}, {2, 0.1F, 0.1F})), (Set{"A", "B"}));
  // The turn about y swings the long side from x to z, so the box stays near x = 1.5, inside the
  // gap between A and B.
  EXPECT_EQ(Names(world.OverlapBox({1.5F, 0, 0}, {2, 0.1F, 0.1F}, quarterTurn)), Set{});
  // The quaternion is written w first, so {1, 0, 0, 0} is no rotation.
  EXPECT_EQ(Names(world.OverlapBox({0, 0, 3}, glm::vec3(0.2F), {1, 0, 0, 0}, kAllLayers,
                                   QueryTriggers::Ignore)),
            Set{});
  EXPECT_EQ(Names(world.OverlapBox({0, 0, 3}, glm::vec3(0.2F), {1, 0, 0, 0}, kAllLayers,
                                   QueryTriggers::Collide)),
            Set{"T"});
}

// None of these calls but the third names a mask, so the test pins the defaults: rays and sphere
// casts skip this layer, overlaps do not.
TEST_F(PhysicsFixture, IgnoreRaycastLayerIsLeftOutOfRaysButNotOfOverlaps) {
  Box("Hidden", {0, 0, -3}, glm::vec3(1.0F), kIgnoreRaycastLayer);
  EXPECT_FALSE(world.Raycast({0, 0, 0}, kForward));
  EXPECT_FALSE(world.SphereCast({0, 0, 0}, 0.3F, kForward));
  EXPECT_TRUE(world.Raycast({0, 0, 0}, kForward, 10, kAllLayers));
  EXPECT_EQ(world.OverlapSphere({0, 0, -3}, 0.1F).size(), 1U);
}

TEST_F(PhysicsFixture, ClosestPointFollowsShapeCentreRotationAndScale) {
  // ClosestPoint and Bounds are asked below with no step or SyncTransforms in between, so they
  // have to follow the transforms as set here.
  auto* box = Box("Box", {10, 0, 0}, {2, 2, 2});
  box->SetCenter({0, 1, 0});
  box->Object().GetTransform().SetLocalScale({2, 1, 1});  // 4 x 2 x 2, centred at (10, 1, 0)
  auto* ball = Ball("Ball", {0, 0, 10}, 1.0F);
  auto* capsule = Object("Capsule", {-10, 0, 0})->AddComponent<CapsuleCollider>();
  capsule->SetRadius(0.5F);
  // The height includes both round ends: 3 - 2 * 0.5 leaves a 2 m segment. Once turned, the
  // capsule reaches from x = -11.5 to x = -8.5.
  capsule->SetHeight(3.0F);  // segment from y = -1 to y = 1
  capsule->Object().GetTransform().SetRotation(
      glm::angleAxis(glm::radians(90.0F), glm::vec3(0, 0, 1)));  // lying along x

  struct Case {
    const Collider* collider;
    glm::vec3 from;
    glm::vec3 expected;
  };
  // For the box, each coordinate is clamped to its extent, x 8 to 12, y 0 to 2, z -1 to 1, so (10,
  // 5, 5) becomes (10, 2, 1).
  const Case cases[] = {
      {box, {20, 1, 0}, {12, 1, 0}},
      {box, {10, 5, 5}, {10, 2, 1}},
      {box, {11, 1.5F, 0.5F}, {11, 1.5F, 0.5F}},  // inside: the point itself
      {ball, {0, 0, 0}, {0, 0, 9}},
      {ball, {0, 0.5F, 10}, {0, 0.5F, 10}},
      {capsule, {-10, 5, 0}, {-10, 0.5F, 0}},
      {capsule, {-20, 0, 0}, {-11.5F, 0, 0}},
  };
  for (const Case& c : cases) {
    const glm::vec3 p = c.collider->ClosestPoint(c.from);
    EXPECT_NEAR(glm::distance(p, c.expected), 0.0F, 1e-4F)
        << NameOf(c.collider) << " from (" << c.from.x << ", " << c.from.y << ", " << c.from.z
        << ") gave (" << p.x << ", " << p.y << ", " << p.z << ")";
  }
  const auto bounds = box->Bounds();
  // Half of the scaled width of 4 is taken off the centre: 10 - 2 = 8.
  EXPECT_NEAR(bounds.min.x, 8.0F, 1e-4F);
  EXPECT_NEAR(bounds.max.y, 2.0F, 1e-4F);
}

class HeightFieldScene : public PhysicsFixture {
 protected:
  // 5 x 4 samples, 2 m apart, no two alike, some below zero.
  static std::vector<float> Heights() {
    // Filled row by row with x running fastest, the order SetHeights is given and At relies on.
    // For x = 2, z = 1 the value is (17 % 11) * 0.5 - 1 = 2.
    std::vector<float> h;
    for (int z = 0; z < 4; ++z) {
      for (int x = 0; x < 5; ++x) h.push_back(static_cast<float>((x * 7 + z * 3) % 11) * 0.5F - 1);
    }
    return h;
  }
  float At(int x, int z) const { return heights[static_cast<std::size_t>(z) * 5 + x]; }
  // Drops a ray from y = 100 to y = -100. A miss only records a failure and the test goes on, so
  // the empty hit is not dereferenced and -1000 makes the caller's comparison fail too.
  float RayHeight(float x, float z) {
    const auto hit = world.Raycast({x, 100, z}, kDown, 200);
    EXPECT_TRUE(hit) << "no ground at " << x << ", " << z;
    return hit ? hit->point.y : -1000.0F;
  }

  // Not const, because a test spoils one sample to see it rejected.
  std::vector<float> heights = Heights();
};

TEST_F(HeightFieldScene, RayHitsMatchTheSamplesAndTheTriangles) {
  // Sample (0, 0) sits at the object's position and the grid grows along +x and +z from there; no
  // coordinate is zero, so a dropped offset would show.
  const glm::vec3 origin(10, 1, -3);
  auto* field = Object("Terrain", origin)->AddComponent<HeightFieldCollider>();
  field->SetHeights(heights, 5, 4, 2.0F);
  for (int z = 0; z < 4; ++z) {
    for (int x = 0; x < 5; ++x) {
      // A millimetre inside the far edges, which vertical rays do not hit exactly.
      const float dx = x == 4 ? -0.001F : 0.0F;
      const float dz = z == 3 ? -0.001F : 0.0F;
      EXPECT_NEAR(RayHeight(origin.x + 2.0F * x + dx, origin.z + 2.0F * z + dz),
                  origin.y + At(x, z), 0.005F)
          << "sample " << x << ", " << z;
    }
  }
  // Halfway along a row, a column and the cell's diagonal from (x + 1, z) to (x, z + 1).
  EXPECT_NEAR(RayHeight(origin.x + 3, origin.z + 2), origin.y + (At(1, 1) + At(2, 1)) / 2, 1e-3F);
  EXPECT_NEAR(RayHeight(origin.x + 2, origin.z + 3), origin.y + (At(1, 1) + At(1, 2)) / 2, 1e-3F);
  // Tells which way the cell is split: the samples at (2, 1) and (1, 2) are 2 and 0, so the middle
  // is at 1, while the other diagonal, with 4 and 3.5, would give 3.75.
  EXPECT_NEAR(RayHeight(origin.x + 3, origin.z + 3), origin.y + (At(2, 1) + At(1, 2)) / 2, 1e-3F);

  const auto bounds = field->Bounds();
  EXPECT_NEAR(bounds.max.y, origin.y + *std::max_element(heights.begin(), heights.end()), 1e-3F);
  EXPECT_NEAR(bounds.min.x, origin.x, 1e-3F);
  // Four rows 2 m apart span three gaps, hence 6 m.
  EXPECT_NEAR(bounds.max.z, origin.z + 6, 1e-3F);
  // Shape queries find the surface, and nothing well above or below it.
  const glm::vec3 onSample(origin.x + 4, origin.y + At(2, 1), origin.z + 2);
  EXPECT_EQ(world.OverlapSphere(onSample, 0.1F).size(), 1U);
  EXPECT_TRUE(world.OverlapSphere(onSample + glm::vec3(0, 30, 0), 5.0F).empty());
  // Empty below as well: the field acts as a surface, not as solid ground reaching down.
  EXPECT_TRUE(world.OverlapSphere(onSample - glm::vec3(0, 30, 0), 5.0F).empty());
  // The grid is only 8 m wide, so 40 m along x is far outside it.
  EXPECT_TRUE(world.OverlapBox(onSample + glm::vec3(40, 0, 0), glm::vec3(1.0F)).empty());
  // The tolerance on the height is wide because on sloping ground the sphere can touch beside the
  // sample rather than on it.
  const auto drop = world.SphereCast(onSample + glm::vec3(0, 20, 0), 0.25F, kDown, 40);
  ASSERT_TRUE(drop);
  EXPECT_NEAR(drop->point.y, onSample.y, 0.3F);
  // Straight above a sample on a locally flat stretch the nearest point is below.
  const glm::vec3 below = field->ClosestPoint({origin.x, origin.y + At(0, 0) + 0.01F, origin.z});
  EXPECT_NEAR(below.y, origin.y + At(0, 0), 0.02F);
}

TEST_F(HeightFieldScene, TakesATerrainGridWithItsOrigin) {
  // The object stays at zero, so the shift to (-4, -3) must come from the terrain; the grid then
  // covers x -4 to 4 and z -3 to 3.
  const engine::HeightField terrain(5, 4, 2.0F, {-4, -3}, heights);
  auto* field = Object("Terrain", {0, 0, 0})->AddComponent<HeightFieldCollider>();
  field->SetHeights(terrain);
  EXPECT_NEAR(RayHeight(-4, -3), At(0, 0), 1e-3F);
  EXPECT_NEAR(RayHeight(3.999F, 2.999F), At(4, 3), 0.005F);
  EXPECT_FALSE(world.Raycast({4.5F, 100, 3}, kDown, 200));  // off the grid
}

TEST_F(HeightFieldScene, RejectsBadGrids) {
  auto* field = Object("Terrain", {0, 0, 0})->AddComponent<HeightFieldCollider>();
  // Twenty heights do not fill a grid of 4 x 4 = 16, so the count must match exactly.
  EXPECT_THROW(field->SetHeights(heights, 4, 4, 2.0F), std::invalid_argument);
  // One sample across makes no cell, even though the count of two is right.
  EXPECT_THROW(field->SetHeights({1, 2}, 1, 2, 2.0F), std::invalid_argument);
  EXPECT_THROW(field->SetHeights(heights, 5, 4, 0.0F), std::invalid_argument);
  // Size and spacing are valid in the next call, so only this sample can cause the throw.
  heights[3] = std::numeric_limits<float>::quiet_NaN();
  EXPECT_THROW(field->SetHeights(heights, 5, 4, 1.0F), std::invalid_argument);
  EXPECT_FALSE(field->IsInWorld());  // no data yet: nothing to hit
  EXPECT_FALSE(world.Raycast({1, 100, 1}, kDown, 200));
}

TEST_F(PhysicsFixture, MeshColliderIsHitAndScaled) {
  auto* mesh = Object("Ramp", {0, 0, 0})->AddComponent<MeshCollider>();
  // A quad rising from y = 0 at z = 0 to y = 2 at z = -4.
  mesh->SetMesh({{-1, 0, 0}, {1, 0, 0}, {1, 2, -4}, {-1, 2, -4}}, {0, 1, 2, 0, 2, 3});
  // Halfway along the slope, at z = -2, the quad is 1 m high; scaling y by 3 below lifts that
  // point to 3 m.
  auto hit = world.Raycast({0, 10, -2}, kDown, 20);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.y, 1.0F, 1e-3F);
  mesh->Object().GetTransform().SetLocalScale({1, 3, 1});
  // No step runs here, so this call brings the new scale into the world before the next ray.
  world.SyncTransforms();
  hit = world.Raycast({0, 10, -2}, kDown, 20);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.y, 3.0F, 1e-3F);
  // Index 1 points past the single vertex; the next call fails because two indices do not make a
  // whole triangle.
  EXPECT_THROW(mesh->SetMesh({{0, 0, 0}}, {0, 0, 1}), std::invalid_argument);
  EXPECT_THROW(mesh->SetMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1}), std::invalid_argument);
}

}  // namespace
}  // namespace physics_test
