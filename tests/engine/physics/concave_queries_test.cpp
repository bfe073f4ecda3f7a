// Sphere sweeps and sphere and capsule overlaps against a mesh, the closed forms of
// concave_queries: face, edge and corner contacts, misses, starts inside, and the mesh's
// pose.

#include <cmath>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/mesh_collider.h"
#include "physics_fixture.h"

namespace physics_test {
namespace {

using engine::physics::MeshCollider;

// A ramp 2 m wide, rising from y = 0 at z = 0 to y = 2 at z = -4: the plane y = -z / 2.
const glm::vec3 kRampNormal = glm::normalize(glm::vec3(0, 1, 0.5F));

struct SweepCase {
  const char* label;
  glm::vec3 from;
  glm::vec3 direction;
  float radius;
  bool hit;
  float distance;  // when hit
  glm::vec3 point;
  glm::vec3 normal;
};

// Worked out by hand: the face where the sphere's centre is r above the plane, the side
// edge x = 1 where the centre is r from the edge's line, the corner (1, 0, 0).
const SweepCase kSweeps[] = {
    {"face",
     {0, 10, -2},
     {0, -1, 0},
     0.5F,
     true,
     10 - (1 + 0.5F / kRampNormal.y),
     glm::vec3(0, 1 + 0.5F / kRampNormal.y, -2) - kRampNormal * 0.5F,
     kRampNormal},
    {"side edge",
     {1.3F, 10, -2},
     {0, -1, 0},
     0.5F,
     true,
     10 - (1 + std::sqrt(0.2F)),
     {1, 1 + std::sqrt(0.2F) * 0.2F, -2 - std::sqrt(0.2F) * 0.4F},
     glm::normalize(glm::vec3(0.3F, std::sqrt(0.2F) * 0.8F, std::sqrt(0.2F) * 0.4F))},
    {"corner",
     {1.3F, 10, 0.3F},
     {0, -1, 0},
     0.5F,
     true,
     10 - std::sqrt(0.07F),
     {1, 0, 0},
     glm::normalize(glm::vec3(0.3F, std::sqrt(0.07F), 0.3F))},
    {"beside the ramp", {2, 10, -2}, {0, -1, 0}, 0.5F, false, 0, {}, {}},
    {"too short", {0, 10, -2}, {0, -1, 0}, 0.5F, false, 0, {}, {}},
    {"inside, moving in",
     {0, 1.3F, -2},
     {0, -1, 0},
     0.5F,
     true,
     0,
     glm::vec3(0, 1.3F, -2) - kRampNormal*(0.3F * kRampNormal.y),
     kRampNormal},
    {"inside, moving out", {0, 1.3F, -2}, {0, 1, 0}, 0.5F, false, 0, {}, {}},
};

class ConcaveQueries : public PhysicsFixture, public ::testing::WithParamInterface<bool> {
 protected:
  ConcaveQueries() {
    // Turned a quarter about y and moved, when the parameter says so: queries go through
    // the mesh's pose.
    if (GetParam()) pose = {glm::vec3(5, 1, -3), glm::angleAxis(glm::radians(90.0F), kUp)};
    GameObject* o = Object("Ramp", pose.position);
    o->GetTransform().SetRotation(pose.rotation);
    o->AddComponent<MeshCollider>()->SetMesh({{-1, 0, 0}, {1, 0, 0}, {1, 2, -4}, {-1, 2, -4}},
                                             {0, 1, 2, 0, 2, 3});
    world.SyncTransforms();
  }
  glm::vec3 Point(const glm::vec3& p) const { return pose.position + pose.rotation * p; }
  glm::vec3 Direction(const glm::vec3& d) const { return pose.rotation * d; }

  static constexpr glm::vec3 kUp{0, 1, 0};
  struct {
    glm::vec3 position{0.0F};
    glm::quat rotation{1, 0, 0, 0};
  } pose;
};

TEST_P(ConcaveQueries, SphereSweepsMeetFacesEdgesAndCorners) {
  for (const SweepCase& s : kSweeps) {
    const float length = std::string_view(s.label) == "too short" ? 8.0F : 20.0F;
    const auto hit = world.SphereCast(Point(s.from), s.radius, Direction(s.direction), length,
                                      engine::physics::kAllLayers);
    ASSERT_EQ(hit.has_value(), s.hit) << s.label;
    const auto all = world.SphereCastAll(Point(s.from), s.radius, Direction(s.direction), length,
                                         engine::physics::kAllLayers);
    ASSERT_EQ(all.size(), s.hit ? 1U : 0U) << s.label;
    if (!hit) continue;
    EXPECT_NEAR(hit->distance, s.distance, 1e-3F) << s.label;
    EXPECT_NEAR(all.front().distance, s.distance, 1e-3F) << s.label;
    EXPECT_NEAR(glm::distance(hit->point, Point(s.point)), 0.0F, 2e-3F) << s.label;
    EXPECT_NEAR(glm::dot(hit->normal, Direction(s.normal)), 1.0F, 1e-3F) << s.label;
    EXPECT_EQ(NameOf(hit->collider), "Ramp");
  }
}

TEST_P(ConcaveQueries, OverlapsTouchWithinTheRadius) {
  using engine::physics::kAllLayers;
  // Over the face: the lower end is 0.7 m above the plane's point below it, 0.626 m from it.
  const float gap = 0.7F * kRampNormal.y;
  EXPECT_TRUE(world.OverlapSphere(Point({0, 1.7F, -2}), gap + 0.01F, kAllLayers).size() == 1U);
  EXPECT_TRUE(world.OverlapSphere(Point({0, 1.7F, -2}), gap - 0.01F, kAllLayers).empty());
  EXPECT_EQ(
      world.OverlapCapsule(Point({0, 1.7F, -2}), Point({0, 3, -2}), gap + 0.01F, kAllLayers).size(),
      1U);
  EXPECT_TRUE(world.OverlapCapsule(Point({0, 1.7F, -2}), Point({0, 3, -2}), gap - 0.01F, kAllLayers)
                  .empty());
  // Lying across the side edge's line 0.3 m out: the segment passes the edge point (1, 1, -2).
  EXPECT_EQ(world.OverlapCapsule(Point({1.3F, 1, -2}), Point({3, 1, -2}), 0.31F, kAllLayers).size(),
            1U);
  EXPECT_TRUE(
      world.OverlapCapsule(Point({1.3F, 1, -2}), Point({3, 1, -2}), 0.29F, kAllLayers).empty());
  // Through the ramp, both ends far from it.
  EXPECT_EQ(world.OverlapCapsule(Point({0, -3, -2}), Point({0, 5, -2}), 0.05F, kAllLayers).size(),
            1U);
}

INSTANTIATE_TEST_SUITE_P(Poses, ConcaveQueries, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Moved" : "AtTheOrigin"; });

}  // namespace
}  // namespace physics_test
