/*
 * Sends navigation agents across a small test mesh in a running engine and checks where they end
 * up. A test places an object with an agent, sets a destination and ticks the engine, which first
 * finds the path and then moves the object along it. The service must have received its geometry
 * before an agent can stand on the mesh; the last test turns that order round and lets the agent
 * wait. Positions are compared with tolerances, because agents speed up, brake and settle over
 * several frames.
 */
#include "engine/navigation/nav_mesh_agent.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/navigation/navigation_service.h"
#include "tests/engine/navigation/nav_fixture.h"

namespace navigation_test {
namespace {

using engine::navigation::NavigationService;
using engine::navigation::NavMeshAgent;

class NavAgentTest : public ::testing::Test {
 protected:
  // The scene is registered before it is loaded, and the settings are in place before UseGeometry,
  // the call that gives the service its mesh.
  NavAgentTest() {
    engine.GetLog().SetEcho(false);
    engine.RegisterScene(0, "test", [](engine::Scene&) {});
    scene = &engine.LoadScene(0);
    service.settings = FixtureSettings();
    service.UseGeometry(FixtureGeometry(), "fixture");
  }

  NavMeshAgent* Agent(const glm::vec3& at, const char* name = "Agent") {
    engine::GameObject* o = scene->CreateObject(name);
    // Set before the component is added, because the agent looks for the mesh at that moment:
    // tests ask IsOnNavMesh straight afterwards, without a frame in between.
    o->GetTransform().SetPosition(at);
    return o->AddComponent<NavMeshAgent>();
  }
  void Frames(int count) {
    // A frame is 1/60 of a second, so Frames(60) is one second.
    for (int i = 0; i < count; ++i) engine.Tick(1.0 / 60);
  }
  // Frames until the agent has arrived, at most `seconds` of them; false if it never does.
  bool WalkUntilArrived(const NavMeshAgent& agent, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      // Ticks before it asks, so a destination set just before gets at least one frame of work. 15
      // seconds allow 900 frames.
      Frames(1);
      if (agent.HasArrived()) return true;
    }
    return false;
  }
  bool Warned(const std::string& part) {
    for (const auto& e : engine.GetLog().Entries()) {
      if (e.level == engine::LogLevel::Warning && e.text.find(part) != std::string::npos)
        return true;
    }
    return false;
  }

  // Declared before the service, which is built on it and therefore has to be destroyed first.
  engine::Engine engine;
  NavigationService service{engine, {}};
  engine::Scene* scene = nullptr;
};

TEST_F(NavAgentTest, AnAgentWalksOutOfTheRoomAndStopsAtItsDestination) {
  NavMeshAgent* agent = Agent(kInRoom);
  ASSERT_TRUE(agent->IsOnNavMesh());
  EXPECT_FALSE(agent->HasPath());
  EXPECT_EQ(agent->RemainingDistance(), 0);

  ASSERT_TRUE(agent->SetDestination(kOutside));
  EXPECT_TRUE(agent->PathPending());
  // Infinite while the path is being found, so a comparison with a short distance cannot take a
  // waiting agent for one that has arrived. Without any destination it was 0.
  EXPECT_TRUE(std::isinf(agent->RemainingDistance()));
  Frames(2);
  EXPECT_FALSE(agent->PathPending());
  EXPECT_TRUE(agent->HasPath());
  EXPECT_TRUE(agent->PathComplete());
  EXPECT_NEAR(agent->RemainingDistance(), 16, 1.0F);

  bool passedTheGap = false;
  float fastest = 0;
  for (int i = 0; i < 60 * 15 && !agent->HasArrived(); ++i) {
    Frames(1);
    const glm::vec3 p = agent->GetTransform().Position();
    // The wall runs along z = -10 with its gap around x = 0. The band looked at is 0.6 deep, so at
    // 60 frames a second an agent would need a speed above 36 to jump over it unseen.
    if (std::abs(p.z + 10) < 0.3F) passedTheGap = passedTheGap || std::abs(p.x) < 1.5F;
    // Never through a wall.
    ASSERT_FALSE(std::abs(p.z + 10) < 0.3F && std::abs(p.x) > 1.6F) << p.x << ", " << p.z;
    fastest = std::max(fastest, glm::length(agent->Velocity()));
  }
  ASSERT_TRUE(agent->HasArrived());
  EXPECT_TRUE(passedTheGap);
  EXPECT_LE(fastest, agent->speed + 0.01F);
  // The lower bound shows that the agent really reached walking speed; the upper one alone would
  // also hold for one that crawled.
  EXPECT_GT(fastest, agent->speed * 0.9F);
  // It stands: a second later it has not moved on.
  const glm::vec3 arrived = agent->GetTransform().Position();
  Frames(60);
  EXPECT_LT(glm::distance(agent->GetTransform().Position(), arrived), 0.05F);
  // Compares x and z only, since the height of the mesh may differ a little from that of the
  // destination.
  EXPECT_LT(glm::distance(glm::vec2(arrived.x, arrived.z), glm::vec2(kOutside.x, kOutside.z)),
            0.06F);
  EXPECT_LT(glm::length(agent->Velocity()), 0.05F);
  // Arriving does not drop the path, so HasPath alone does not mean that the agent is still
  // walking.
  EXPECT_TRUE(agent->HasPath());
  // Facing where it walked: north, -Z.
  EXPECT_LT(agent->GetTransform().Forward().z, -0.9F);
}

TEST_F(NavAgentTest, StoppingDistanceEndsTheWalkEarly) {
  NavMeshAgent* agent = Agent({-15, 0, -15});
  agent->stoppingDistance = 3;
  ASSERT_TRUE(agent->SetDestination({15, 0, -15}));
  ASSERT_TRUE(WalkUntilArrived(*agent, 15));
  EXPECT_LE(agent->RemainingDistance(), 3.0F);
  Frames(60);  // it brakes within a metre or so
  const float x = agent->GetTransform().Position().x;
  // The destination is at x = 15 and the walk ends 3 before it, so the agent should stand near 12,
  // give or take the braking.
  EXPECT_GT(x, 11.0F);
  EXPECT_LT(x, 13.0F);
}

TEST_F(NavAgentTest, AStoppedAgentKeepsItsDestinationAndWalksOnWhenResumed) {
  NavMeshAgent* agent = Agent({-15, 0, -15});
  ASSERT_TRUE(agent->SetDestination({15, 0, -15}));
  Frames(60);
  agent->SetStopped(true);
  // Gives it a second to brake before the resting position is taken.
  Frames(60);
  const glm::vec3 stopped = agent->GetTransform().Position();
  Frames(30);
  EXPECT_LT(glm::distance(agent->GetTransform().Position(), stopped), 0.01F);
  EXPECT_TRUE(agent->IsStopped());
  // Standing still on command is not arriving: the destination is kept, and resuming needs no new
  // SetDestination.
  EXPECT_FALSE(agent->HasArrived());
  agent->SetStopped(false);
  ASSERT_TRUE(WalkUntilArrived(*agent, 15));
  EXPECT_NEAR(agent->GetTransform().Position().x, 15, 0.1F);
}

TEST_F(NavAgentTest, UnreachableDestinationsGiveAPartialPathToItsEnd) {
  NavMeshAgent* agent = Agent(kOutside);
  // Accepted although no route leads there; PathComplete turning false is what tells the caller.
  ASSERT_TRUE(agent->SetDestination(kInSealedBox));
  ASSERT_TRUE(WalkUntilArrived(*agent, 20));
  EXPECT_FALSE(agent->PathComplete());
  const glm::vec3 p = agent->GetTransform().Position();
  // The sealed box spans 12 to 18 in x and z, and the agent has to end outside it.
  EXPECT_FALSE(p.x > 12 && p.x < 18 && p.z > 12 && p.z < 18);
  // Nothing near a destination: refused, the old one kept.
  EXPECT_FALSE(agent->SetDestination({100, 0, 100}));
  EXPECT_NEAR(agent->Destination().x, kInSealedBox.x, 0.01F);
}

TEST_F(NavAgentTest, WarpMovesOntoTheMeshAndForgetsThePath) {
  NavMeshAgent* agent = Agent(kInRoom);
  ASSERT_TRUE(agent->SetDestination(kOutside));
  Frames(10);
  ASSERT_TRUE(agent->Warp({15, 1.5F, -15}));
  EXPECT_FALSE(agent->HasPath());
  const glm::vec3 p = agent->GetTransform().Position();
  EXPECT_NEAR(p.x, 15, 0.01F);
  // The warp was given a height of 1.5, but the agent is set down on the ground.
  EXPECT_NEAR(p.y, 0, 0.15F);
  // Half a second in which an agent that still had its old path would start walking towards
  // kOutside.
  Frames(30);
  EXPECT_LT(glm::distance(agent->GetTransform().Position(), p), 0.01F);
  // Too far from the mesh: refused, nothing moves.
  EXPECT_FALSE(agent->Warp({15, 40, -15}));
  EXPECT_LT(glm::distance(agent->GetTransform().Position(), p), 0.01F);
}

TEST_F(NavAgentTest, AnAgentPushedOffTheMeshIsPutBack) {
  NavMeshAgent* agent = Agent({-15, 0, 0});
  ASSERT_TRUE(agent->SetDestination({-15, 0, 15}));
  Frames(30);
  // Shoved into the room's west wall (nearer its outer face), half a metre up in the air.
  agent->GetTransform().SetPosition({-10.1F, 0.5F, 0});
  Frames(1);
  glm::vec3 p = agent->GetTransform().Position();
  EXPECT_TRUE(agent->IsActiveAndEnabled());
  EXPECT_TRUE(service.CurrentMesh()->IsOnMesh(p));
  // The wall is centred on x = -10, so -10.1 lies in its outer half and the nearest ground is to
  // the west. Coming out on the room side would fail here.
  EXPECT_LT(p.x, -10 - kWallThickness / 2);
  // And it walks on to where it was going.
  ASSERT_TRUE(WalkUntilArrived(*agent, 15));
  p = agent->GetTransform().Position();
  EXPECT_LT(glm::distance(p, glm::vec3(-15, 0, 15)), 0.2F);
}

TEST_F(NavAgentTest, AnAgentFarOffTheMeshIsSwitchedOffWithAWarning) {
  NavMeshAgent* spawned = Agent({0, 50, 0}, "Sky");
  // Already off before any frame has run: the search happens while the component is being added.
  EXPECT_FALSE(spawned->IsEnabled());
  EXPECT_FALSE(spawned->IsOnNavMesh());
  EXPECT_TRUE(Warned("NavMeshAgent Sky: no navigation mesh within 3.00 m of (0.00, 50.00, 0.00)"));

  NavMeshAgent* pushed = Agent({-15, 0, 0}, "Pushed");
  Frames(1);
  pushed->GetTransform().SetPosition({-15, -30, 0});  // through the floor
  Frames(1);
  EXPECT_FALSE(pushed->IsEnabled());
  EXPECT_TRUE(Warned("NavMeshAgent Pushed: moved to (-15.00, -30.00, 0.00)"));
  // Both agents were switched off, and the service no longer counts them.
  EXPECT_EQ(service.AgentCount(), 0U);
  // A position that is no number at all is off the mesh too.
  NavMeshAgent* lost = Agent({-15, 0, 5}, "Lost");
  // Comparisons with NaN are false, so a plain test for "farther than the limit" would not catch
  // this position.
  lost->GetTransform().SetPosition({std::nanf(""), 0, 0});
  Frames(1);
  EXPECT_FALSE(lost->IsEnabled());
  // Switched on where there is ground, it walks again.
  pushed->GetTransform().SetPosition({-15, 0, 0});
  // Enabling searches for the mesh again from the current position, so the object has to be moved
  // back first.
  pushed->SetEnabled(true);
  EXPECT_TRUE(pushed->IsOnNavMesh());
  EXPECT_EQ(service.AgentCount(), 1U);
}

TEST_F(NavAgentTest, WithoutUpdatePositionTheObjectStaysWhileTheAgentMoves) {
  NavMeshAgent* agent = Agent({-15, 0, -15});
  // The walk goes on inside the agent: NextPosition must have covered more than 1 from x = -15
  // after a second, while the transform stays where it was.
  agent->updatePosition = false;
  ASSERT_TRUE(agent->SetDestination({15, 0, -15}));
  Frames(60);
  EXPECT_NEAR(agent->GetTransform().Position().x, -15, 0.01F);
  EXPECT_GT(agent->NextPosition().x, -14.0F);
  EXPECT_GT(glm::length(agent->Velocity()), 1.0F);
}

TEST_F(NavAgentTest, AgentsKeepApart) {
  NavMeshAgent* a = Agent({-15, 0, -15}, "A");
  // They start 1 apart and share a destination, so their ways run together.
  NavMeshAgent* b = Agent({-15, 0, -14}, "B");
  ASSERT_TRUE(a->SetDestination({15, 0, -15}));
  ASSERT_TRUE(b->SetDestination({15, 0, -15}));
  float closest = 100;
  // Runs the full 12 seconds without stopping at an arrival, so the crowding around the shared
  // destination is watched too.
  for (int i = 0; i < 60 * 12; ++i) {
    Frames(1);
    closest = std::min(closest,
                       glm::distance(a->GetTransform().Position(), b->GetTransform().Position()));
  }
  EXPECT_GT(closest, a->radius);  // they may touch, never stand inside each other
}

TEST_F(NavAgentTest, AgentsFollowWhenTheMeshChangesUnderThem) {
  NavMeshAgent* agent = Agent(kInRoom);
  ASSERT_TRUE(agent->SetDestination(kOutside));
  Frames(5);
  // A crate drops into the gap while it walks: it goes as far as it can.
  service.CurrentMesh()->AddBoxObstacle({{-2, 0, -10.5F}, {2, 2, -9.5F}});
  // The rest of the way is blocked, so arriving means the end of the part that can still be
  // walked, on the room side of the crate at z = -9.5.
  ASSERT_TRUE(WalkUntilArrived(*agent, 15));
  EXPECT_GT(agent->GetTransform().Position().z, -9.5F);
}

}  // namespace
}  // namespace navigation_test

namespace navigation_test {
namespace {

TEST(NavAgentWaiting, AnAgentSwitchedOnBeforeThereIsAMeshTakesItsPlaceOnceThereIsOne) {
  engine::Engine engine;
  engine.GetLog().SetEcho(false);
  NavigationService service(engine, {});
  service.settings = FixtureSettings();
  engine.RegisterScene(0, "test", [](engine::Scene&) {});
  engine::GameObject* o = engine.LoadScene(0).CreateObject("Early");
  o->GetTransform().SetPosition({-15, 0.5F, -15});
  auto* agent = o->AddComponent<NavMeshAgent>();
  engine.Tick(1.0 / 60);  // no island in this scene: it waits, switched on
  // Having no mesh at all is different from being far off an existing one: the agent stays enabled
  // and waits.
  EXPECT_TRUE(agent->IsActiveAndEnabled());
  EXPECT_FALSE(agent->IsOnNavMesh());
  // Refused and not remembered, which is why the destination is set again once the mesh is there.
  EXPECT_FALSE(agent->SetDestination({15, 0, -15}));

  service.UseGeometry(FixtureGeometry(), "fixture");
  // No frame runs in between: UseGeometry itself gives the waiting agent its place.
  EXPECT_TRUE(agent->IsOnNavMesh());
  EXPECT_NEAR(o->GetTransform().Position().y, 0, 0.15F);  // snapped onto the ground
  EXPECT_TRUE(agent->SetDestination({15, 0, -15}));
}

}  // namespace
}  // namespace navigation_test
