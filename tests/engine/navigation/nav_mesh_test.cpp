/*
 * Builds a navigation mesh from the fixture's ground, room and sealed box, then checks path status
 * and shape, point lookups, tile rebuilds around an obstacle, refused build input and the
 * gathering of scene colliders. The path and lookup tests share one mesh that is built once for
 * the suite, and they only query it. The obstacle test changes its mesh, so it builds one of its
 * own. The last two tests need no fixture object and work on settings, geometry or a scene
 * directly.
 */
#include "engine/navigation/nav_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/navigation/island_geometry.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "tests/engine/navigation/nav_fixture.h"

namespace navigation_test {
namespace {

using engine::navigation::NavMesh;
using engine::navigation::NavPath;
using engine::navigation::NavPathStatus;
using engine::navigation::NavTile;

class NavMeshTest : public ::testing::Test {
 protected:
  // Runs once before the suite's first test, so the cost of the build is not paid per test.
  // release() hands ownership to the raw static pointer, and TearDownTestSuite must delete it. A
  // test that altered this mesh would change what later tests see.
  static void SetUpTestSuite() {
    mesh = NavMesh::Build(FixtureGeometry(), FixtureSettings()).release();
  }
  static void TearDownTestSuite() {
    delete mesh;
    mesh = nullptr;
  }
  static NavMesh* mesh;
};
NavMesh* NavMeshTest::mesh = nullptr;

// The gap is centred on x = 0 in the wall along z = -10. The 1 m allowance in z accepts a corner
// placed just before or behind the wall.
bool InGap(const glm::vec3& p) {
  return std::abs(p.z + 10) < 1.0F && std::abs(p.x) < 1.5F;
}

TEST_F(NavMeshTest, PathsAreCompletePartialOrInvalid) {
  struct Case {
    const char* what;
    glm::vec3 from;
    glm::vec3 to;
    NavPathStatus status;
  };
  const Case cases[] = {
      {"out of the room through the gap", kInRoom, kOutside, NavPathStatus::Complete},
      {"in the open", {-15, 0, -15}, {15, 0, -15}, NavPathStatus::Complete},
      {"into the sealed box", kOutside, kInSealedBox, NavPathStatus::Partial},
      {"from off the mesh", {0, 30, 0}, kOutside, NavPathStatus::Invalid},
      {"to off the world", kInRoom, {100, 0, 100}, NavPathStatus::Invalid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const NavPath path = mesh->FindPath(c.from, c.to);
    EXPECT_EQ(path.status, c.status);
    // Reach must give the same verdict as the full path search for the same two points.
    EXPECT_EQ(mesh->Reach(c.from, c.to), c.status);
    // An invalid path has no corners, so the loop must move on before front() is called on an
    // empty vector.
    if (c.status == NavPathStatus::Invalid) {
      EXPECT_TRUE(path.corners.empty());
      continue;
    }
    ASSERT_GE(path.corners.size(), 2U);
    EXPECT_NEAR(path.corners.front().x, c.from.x, 0.3F);
    EXPECT_NEAR(path.corners.front().z, c.from.z, 0.3F);
  }
}

TEST_F(NavMeshTest, APathOutOfTheRoomTurnsAtTheGap) {
  // The straight line along x = -6 is 22 m and runs into the north wall. Through the gap, turning
  // about 0.4 m inside its edge at (-1.1, -10), the way is roughly 16.7 + 7.7 = 24.5 m, which lies
  // between the two length bounds below.
  const NavPath path = mesh->FindPath({-6, 0, 6}, {-6, 0, -16});
  ASSERT_EQ(path.status, NavPathStatus::Complete);
  ASSERT_GE(path.corners.size(), 3U);
  // The first and last corners are the start and the goal, so only the turns between them count.
  // The size check above keeps this range from being empty.
  EXPECT_TRUE(std::any_of(path.corners.begin() + 1, path.corners.end() - 1, InGap));
  EXPECT_NEAR(path.corners.back().x, -6, 0.05F);
  EXPECT_NEAR(path.corners.back().z, -16, 0.05F);
  // Longer than the straight line through the wall, shorter than a detour round the room.
  EXPECT_GT(path.Length(), 22.0F + 0.5F);
  EXPECT_LT(path.Length(), 30.0F);
}

TEST_F(NavMeshTest, APartialPathEndsOutsideTheSealedBoxNearestItsGoal) {
  const NavPath path = mesh->FindPath(kOutside, kInSealedBox);
  ASSERT_EQ(path.status, NavPathStatus::Partial);
  const glm::vec3 end = path.corners.back();
  // The box's inner wall faces are at 12.25 and 17.75, so these limits take in its whole interior.
  EXPECT_FALSE(end.x > 12.2F && end.x < 17.8F && end.z > 12.2F && end.z < 17.8F);
  // Beside the middle of a wall the agent's centre can stand at 11.75 - 0.4 = 11.35, about 3.65 m
  // from the goal.
  EXPECT_LT(glm::distance(end, kInSealedBox), 5.0F);
}

TEST_F(NavMeshTest, NearestPointAndOnMesh) {
  // Above the floor: straight down.
  const auto above = mesh->NearestPoint({-15, 1, 5}, 2);
  ASSERT_TRUE(above);
  EXPECT_NEAR(above->y, 0, 0.15F);
  EXPECT_NEAR(above->x, -15, 0.01F);
  // Inside a wall: the floor beside it, beyond the agent's radius from the wall's face.
  const glm::vec3 inWall{0, 0, 10};
  // The nearest floor is about 0.25 + 0.4 = 0.65 m from the wall's centre line, out of reach at
  // 0.2 m and within reach at 1.5 m.
  EXPECT_FALSE(mesh->NearestPoint(inWall, 0.2F));
  const auto beside = mesh->NearestPoint(inWall, 1.5F);
  ASSERT_TRUE(beside);
  // Asks for 0.55 m rather than the full 0.65 m, which leaves room for rounding to the 0.2 m
  // cells.
  EXPECT_GE(std::abs(beside->z - 10), kWallThickness / 2 + 0.3F);
  EXPECT_FALSE(mesh->NearestPoint({0, 0, 100}, 5));

  EXPECT_TRUE(mesh->IsOnMesh({-15, 0, 5}));
  EXPECT_TRUE(mesh->IsOnMesh(kInSealedBox));  // on the mesh, though out of reach
  EXPECT_FALSE(mesh->IsOnMesh({-15, 3, 5}));  // high above it
  EXPECT_FALSE(mesh->IsOnMesh(inWall));
  EXPECT_FALSE(mesh->IsOnMesh({0, 0, 100}));
}

TEST(NavMeshObstacles, AnObstacleRebuildsOnlyTheTilesItCovers) {
  auto mesh = NavMesh::Build(FixtureGeometry(), FixtureSettings());
  // 40 m / 6.4 m = 6.25, so a seventh, partly filled tile is needed each way.
  ASSERT_EQ(mesh->TileColumns(), 7);
  ASSERT_EQ(mesh->TileRows(), 7);
  // Lists the identities row by row, so tile (x, z) is at z * columns + x, the index used in the
  // comparison below.
  auto identities = [&] {
    std::vector<std::uint32_t> ids;
    for (int z = 0; z < mesh->TileRows(); ++z) {
      for (int x = 0; x < mesh->TileColumns(); ++x) ids.push_back(mesh->TileIdentity({x, z}));
    }
    return ids;
  };
  const std::vector<std::uint32_t> before = identities();

  // A crate closing the gap.
  const int crate = mesh->AddBoxObstacle({{-2, 0, -10.5F}, {2, 2, -9.5F}});
  // The crate spans x from -2 to 2, wider than the 3 m gap, so the room is shut and the path can
  // only get part of the way.
  EXPECT_EQ(mesh->FindPath(kInRoom, kOutside).status, NavPathStatus::Partial);
  const std::vector<NavTile> rebuilt = mesh->LastRebuiltTiles();
  EXPECT_GE(rebuilt.size(), 1U);
  // The crate is 4 m by 1 m, smaller than a 6.4 m tile, so it can straddle at most two columns and
  // two rows.
  EXPECT_LE(rebuilt.size(), 4U);
  const std::vector<std::uint32_t> after = identities();
  for (int z = 0; z < mesh->TileRows(); ++z) {
    for (int x = 0; x < mesh->TileColumns(); ++x) {
      const std::size_t i = static_cast<std::size_t>(z * mesh->TileColumns() + x);
      const bool wasRebuilt =
          std::find(rebuilt.begin(), rebuilt.end(), NavTile{x, z}) != rebuilt.end();
      // Checks both directions: a listed tile must have a new identity, and an unlisted one must
      // keep its old one.
      EXPECT_EQ(before[i] != after[i], wasRebuilt) << "tile " << x << ", " << z;
    }
  }
  EXPECT_TRUE(std::find(rebuilt.begin(), rebuilt.end(), mesh->TileAt({0, 0, -10})) !=
              rebuilt.end());

  EXPECT_TRUE(mesh->RemoveObstacle(crate));
  // The id is spent after the first removal, so a second attempt reports false.
  EXPECT_FALSE(mesh->RemoveObstacle(crate));
  EXPECT_EQ(mesh->FindPath(kInRoom, kOutside).status, NavPathStatus::Complete);
}

TEST(NavMeshGeometry, BadSettingsAndEmptyGeometryAreRefused) {
  NavBuildSettings s = FixtureSettings();
  s.cellSize = 0;
  EXPECT_THROW(NavMesh::Build(FixtureGeometry(), s), std::invalid_argument);
  // Starts again from good settings, so that the NaN slope is the only fault in this build.
  s = FixtureSettings();
  s.agentMaxSlope = std::numeric_limits<float>::quiet_NaN();
  EXPECT_THROW(NavMesh::Build(FixtureGeometry(), s), std::invalid_argument);
  EXPECT_THROW(NavMesh::Build(NavGeometry(), FixtureSettings()), std::invalid_argument);
}

TEST(NavMeshGeometry, StaticSolidCollidersOfASceneAreGathered) {
  engine::Engine engine;
  engine::physics::PhysicsWorld world{engine};
  engine.RegisterScene(0, "test", [](engine::Scene&) {});
  engine::Scene& scene = engine.LoadScene(0);
  // Makes a 2 m cube, resting on y = 0 when centred at y = 1, and returns its collider so that
  // each call below can change one thing about it.
  auto box = [&](const char* name, glm::vec3 at) {
    engine::GameObject* o = scene.CreateObject(name);
    o->GetTransform().SetPosition(at);
    auto* c = o->AddComponent<engine::physics::BoxCollider>();
    c->SetSize({2, 2, 2});
    return c;
  };
  box("Rock", {0, 1, 0});
  // This box and the two after it each differ from the rock in one respect: a trigger, a rigid
  // body, a disabled collider. Each must be left out.
  box("Zone", {10, 1, 0})->SetTrigger(true);
  box("Crate", {20, 1, 0})->Object().AddComponent<engine::physics::RigidBody>();
  box("Off", {30, 1, 0})->SetEnabled(false);
  NavGeometry geometry;
  engine::navigation::AddStaticColliders(scene, geometry);
  ASSERT_EQ(geometry.Indices().size(), 36U);  // the rock's twelve triangles alone
  const auto bounds = geometry.Bounds();
  ASSERT_TRUE(bounds);
  // The rock alone spans x from -1 to 1. Any of the other boxes would push the maximum to 11 or
  // more.
  EXPECT_NEAR(bounds->min.x, -1, 1e-4F);
  EXPECT_NEAR(bounds->max.x, 1, 1e-4F);
  EXPECT_NEAR(bounds->max.y, 2, 1e-4F);
}

}  // namespace
}  // namespace navigation_test
