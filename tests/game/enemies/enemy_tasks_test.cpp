/*
 * Runs enemy behaviour tasks in a stepped scene and checks what they decide. Most tests register a
 * small JSON tree with AddTree, spawn a creature that runs it, feed its variables through the
 * blackboard, step time with Seconds, then read the outcome from the blackboard, the running task
 * or the creature's position. Tables of cases share one scene, so creatures made for a case are
 * destroyed before the next one starts. Many trees exist just to turn a task's success or failure
 * into a variable: a Sequence writes one value after the task succeeds, and a Selector falls
 * through to write another.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

#include "engine/behavior/behavior_tree.h"
#include "engine/content/content_error.h"
#include "engine/physics/collider.h"
#include "game/enemies/ai_glue.h"
#include "tests/game/enemies/enemies_fixture.h"

namespace Keldara::Testing {
namespace {

using navigation_test::kInRoom;
using navigation_test::kInSealedBox;
using navigation_test::kOutside;

// Adds navigation and two shortcuts into a creature's behaviour tree to the enemies fixture.
// GoogleTest builds a new instance for each TEST_F, so trees, objects and relations set up by one
// test do not reach another.
class EnemyTasksTest : public EnemiesFixture {
 protected:
  // Called in the constructor so that navigation is set up before a test body spawns its first
  // creature.
  EnemyTasksTest() { UseNavigation(); }
  // The component is dereferenced unchecked, so the object must carry a BehaviorTree. The
  // reference leads into that object's tree: ask for it again for each creature and do not keep it
  // past DestroyImmediate.
  engine::behavior::Blackboard& Vars(engine::GameObject* o) {
    return o->GetComponent<engine::behavior::BehaviorTree>()->GetTree().Variables();
  }
  // For the trees written in this file the name is the task's type, such as "PatrolArea"; the
  // shipped predator tree answers with "Chase" or "Patrol". Like Vars, it needs an object with a
  // BehaviorTree.
  std::string Running(engine::GameObject* o) {
    return o->GetComponent<engine::behavior::BehaviorTree>()->RunningTaskName();
  }
};

// Uses the shipped predator tree, so a change to that content can break this test without any
// change in code. The prey object stays in the scene after its health reaches zero, so the wolf
// has to give it up because it is dead, not because its reference went empty.
TEST_F(EnemyTasksTest, APredatorStopsChasingWhenItsPreyDies) {
  library.LoadDirectory(KELDARA_SOURCE_DIR "/content/behavior");
  engine::GameObject* wolf = Enemy("Wolf", GroupID::Wolves, kInRoom, "predator");
  wolf->AddComponent<EnemyMeleeAttack>();
  engine::GameObject* boar = Enemy("Boar", GroupID::Boars, kInRoom + glm::vec3(6, 0, 0));
  Seconds(0.2);
  EXPECT_EQ(Running(wolf), "Chase");
  EXPECT_EQ(Vars(wolf).Value<engine::Ref<engine::GameObject>>("TargetObject").Get(), boar);
  boar->GetComponent<EnemyHealth>()->SetHealth(0);
  // Three ticks at the default 1/60 s frame: the chase has to end almost at once, not at some
  // later search for prey.
  Seconds(0.05);
  EXPECT_EQ(Running(wolf), "Patrol");
}

// The neighbour stands 2 m away, nearer than the boar that is chased from 6 m in the test above,
// so distance cannot be what keeps the wolf on patrol.
TEST_F(EnemyTasksTest, AFriendlyNeighbourIsNeverPrey) {
  library.LoadDirectory(KELDARA_SOURCE_DIR "/content/behavior");
  engine::GameObject* wolf = Enemy("Wolf", GroupID::Wolves, kInRoom, "predator");
  Enemy("Brother", GroupID::Wolves, kInRoom + glm::vec3(2, 0, 0));
  Seconds(0.2);
  EXPECT_EQ(Running(wolf), "Patrol");
}

TEST_F(EnemyTasksTest, CanReachTargetJudgesPartialPathsByReachDistance) {
  // Both branches of the Selector write Yes, so each pass of the tree replaces the previous
  // answer. The tree is not marked "repeat": false and runs again by itself, which lets one wolf
  // serve every case.
  AddTree("reach",
          R"({"variables": {"Goal": {"type": "object"}, "Reach": {"type": "float", "value": 1},
      "Yes": {"type": "bool"}},
      "root": {"task": "Selector", "children": [
        {"task": "Sequence", "children": [
          {"task": "CanReachTarget", "targetObject": {"variable": "Goal"}, "reachDistance": {"variable": "Reach"}},
          {"task": "SetVariable", "variable": "Yes", "value": true}]},
        {"task": "SetVariable", "variable": "Yes", "value": false}]}})");
  engine::GameObject* wolf = Enemy("Wolf", GroupID::Wolves, kInRoom, "reach");
  engine::GameObject* goal = scene->CreateObject("Goal");
  // The handle is stored once; the cases then move the goal object itself, so the variable needs
  // no update.
  Vars(wolf).SetValue("Goal", goal->Handle());
  struct Case {
    glm::vec3 at;
    float reach;
    bool yes;
  };
  // The sealed box can be approached but not entered. A reach of 1 m refuses the place where the
  // path ends, while 30 m accepts that same ending. The expected answers alternate, so a value
  // left over from the case before would fail.
  const Case cases[] = {{kOutside, 1, true}, {kInSealedBox, 1, false}, {kInSealedBox, 30, true}};
  for (const Case& c : cases) {
    goal->GetTransform().SetPosition(c.at);
    Vars(wolf).SetValue("Reach", c.reach);
    Seconds(0.05);
    EXPECT_EQ(Vars(wolf).Value<bool>("Yes"), c.yes) << c.at.x << " " << c.reach;
  }
}

// The tree finds a point but has no task that moves, so the rabbit stays at its start and both
// halves of the test measure from the same place.
TEST_F(EnemyTasksTest, FleeingFindsAReachablePointOrStaysHome) {
  AddTree("flee", R"({"variables": {"From": {"type": "object"}, "Point": {"type": "vector3"}},
      "root": {"task": "FindRunAwayPoint", "targetObject": {"variable": "From"},
               "runAwayPoint": {"variable": "Point"}, "runAwayDistance": 10}})");
  // Backed against the world's north edge: straight away is off the ground, so it turns a
  // quarter about itself and runs along the edge.
  const glm::vec3 start{0, 0, -18};
  engine::GameObject* rabbit = Enemy("Rabbit", GroupID::PassiveAnimals, start, "flee");
  engine::GameObject* wolf = scene->CreateObject("Wolf");
  // The threat is 4 m to the south, so straight away leads to z = -18 - 10 = -28, past the edge at
  // -20.
  wolf->GetTransform().SetPosition({0, 0, -14});
  Vars(rabbit).SetValue("From", wolf->Handle());
  Seconds(0.05);
  const glm::vec3 p = Vars(rabbit).Value<glm::vec3>("Point");
  EXPECT_NEAR(p.z, -18, 1);
  // Either direction along the edge is accepted here, hence the absolute value; the next test
  // fixes which side is tried first.
  EXPECT_NEAR(std::abs(p.x), 10, 1);
  // A point at the right distance is not enough: the rabbit must also be able to walk the whole
  // way to it.
  auto path = navigation->Mesh()->FindPath(rabbit->GetTransform().Position(), p);
  EXPECT_EQ(path.status, engine::navigation::NavPathStatus::Complete);

  // With an empty reference there is nothing to flee from, and the point comes back as the
  // rabbit's own place.
  Vars(rabbit).SetValue("From", engine::Ref<engine::GameObject>());
  Seconds(0.05);
  EXPECT_NEAR(glm::distance(Vars(rabbit).Value<glm::vec3>("Point"), start), 0, 0.5F);
}

// Pins the order in which directions are tried: straight away, a quarter turn, the opposite
// quarter turn, then back toward the threat. Each case blocks every direction before the one it
// expects.
TEST_F(EnemyTasksTest, FleeingTurnsAQuarterEachWayThenBackAboutItself) {
  AddTree("flee", R"({"variables": {"From": {"type": "object"}, "Point": {"type": "vector3"}},
      "root": {"task": "FindRunAwayPoint", "targetObject": {"variable": "From"},
               "runAwayPoint": {"variable": "Point"}, "runAwayDistance": 10}})");
  // The ground ends at 20 m each way; a flight that leaves it is refused.
  struct Case {
    const char* way;
    glm::vec3 start, threat, point;
  };
  // The share of a 10 m diagonal flight along each axis, about 7.07 m.
  const float d = 10 / std::sqrt(2.0F);
  // Take the third case: the threat is on the +x side, so straight away gives x = -27, off the
  // ground. The first quarter turn gives z = -27, also off, and the other gives z = -7, which is
  // accepted. In the last case three directions end near -25.07 on at least one axis, leaving the
  // way back to about (-10.93, -10.93), beyond the threat at -15.
  const Case cases[] = {
      {"straight away", {-15, 0, 0}, {-15, 0, -5}, {-15, 0, 10}},
      {"a quarter one way", {0, 0, -18}, {0, 0, -14}, {10, 0, -18}},
      {"a quarter the other way", {-17, 0, -17}, {-13, 0, -17}, {-17, 0, -7}},
      {"back past the threat", {-18, 0, -18}, {-15, 0, -15}, {-18 + d, 0, -18 + d}},
  };
  for (const Case& c : cases) {
    engine::GameObject* rabbit = Enemy("Rabbit", GroupID::PassiveAnimals, c.start, "flee");
    engine::GameObject* wolf = scene->CreateObject("Wolf");
    wolf->GetTransform().SetPosition(c.threat);
    Vars(rabbit).SetValue("From", wolf->Handle());
    Seconds(0.05);
    const glm::vec3 p = Vars(rabbit).Value<glm::vec3>("Point");
    EXPECT_NEAR(p.x, c.point.x, 0.6F) << c.way;
    EXPECT_NEAR(p.z, c.point.z, 0.6F) << c.way;
    scene->DestroyImmediate(rabbit);
    scene->DestroyImmediate(wolf);
  }
}

// The task's success is seen through Done, which the Sequence writes after PatrolArea succeeds.
// With a count of 0 the task keeps running, so Done must stay unset for the whole ten seconds.
TEST_F(EnemyTasksTest, PatrolSucceedsOnReachingItsCountAndACountOfZeroPatrolsOn) {
  AddTree("patrol", R"({"variables": {"Done": {"type": "int"}, "Count": {"type": "int"}},
      "root": {"task": "Sequence", "children": [
        {"task": "PatrolArea", "areaRadius": 3, "speed": 6,
         "patrolWaypointsCount": {"variable": "Count"}},
        {"task": "SetVariable", "variable": "Done", "value": 1}]}})");
  struct Case {
    int count;
    bool done;
  };
  for (const Case c : {Case{1, true}, Case{0, false}}) {
    engine::GameObject* wolf = Enemy("Wolf", GroupID::Wolves, kInRoom, "patrol");
    Vars(wolf).SetValue("Count", c.count);
    bool done = false;
    glm::vec3 farthest = kInRoom;
    // At most 600 frames, or 10 s. The loop ends early for a count of 1 and runs to its limit for
    // a count of 0.
    for (int i = 0; i < 60 * 10 && !done; ++i) {
      Seconds(1.0 / 60);
      done = Vars(wolf).Value<int>("Done") == 1;
      const glm::vec3 at = wolf->GetTransform().Position();
      // Keeps the farthest point instead of the last one, because a patrol may happen to be back
      // near its centre when time runs out.
      if (glm::distance(at, kInRoom) > glm::distance(farthest, kInRoom)) farthest = at;
    }
    EXPECT_EQ(done, c.done) << c.count;
    if (!c.done) {
      EXPECT_GT(glm::distance(farthest, kInRoom), 0.5F);  // it did walk from waypoint to waypoint
      EXPECT_EQ(Running(wolf), "PatrolArea");
    }
    scene->DestroyImmediate(wolf);
  }
}

// Result is 0 while the errand runs, 1 on arrival and -1 on failure. "repeat": false makes the
// tree stop there, so the value cannot be overwritten by a second errand.
TEST_F(EnemyTasksTest, MoveToPointInAreaFailsWhenItsTimeRunsOutBeforeItArrives) {
  AddTree("errand", R"({"variables": {"Centre": {"type": "object"}, "Time": {"type": "float"},
      "Result": {"type": "int"}}, "repeat": false,
      "root": {"task": "Selector", "children": [
        {"task": "Sequence", "children": [
          {"task": "MoveToPointInArea", "areaCenter": {"variable": "Centre"}, "areaRadius": 1,
           "speed": 1, "runSpeed": 8, "timeForReachPoint": {"variable": "Time"}},
          {"task": "SetVariable", "variable": "Result", "value": 1}]},
        {"task": "SetVariable", "variable": "Result", "value": -1}]}})");
  // Its point lies past the room's gap, some 16 m off; it starts in its own area, so it walks
  // there at 1 m/s (its run speed would take two seconds).
  struct Case {
    float timeForReachPoint;
    int result;
  };
  // At 1 m/s some 16 m take about 16 s: too long for a limit of 10 s, well within one of 30 s.
  for (const Case c : {Case{10, -1}, Case{30, 1}}) {
    engine::GameObject* centre = scene->CreateObject("Centre");
    centre->GetTransform().SetPosition(kOutside);
    engine::GameObject* wolf = Enemy("Wolf", GroupID::Wolves, kInRoom, "errand");
    Vars(wolf).SetValue("Centre", centre->Handle());
    Vars(wolf).SetValue("Time", c.timeForReachPoint);
    double elapsed = 0;
    // The 40 s guard is longer than both limits, so a task that never finishes shows up as a
    // Result of 0 instead of hanging the test.
    while (Vars(wolf).Value<int>("Result") == 0 && elapsed < 40) {
      Seconds(1.0 / 60);
      elapsed += 1.0 / 60;
    }
    EXPECT_EQ(Vars(wolf).Value<int>("Result"), c.result) << c.timeForReachPoint;
    const float left = glm::distance(wolf->GetTransform().Position(), kOutside);
    if (c.result < 0) {
      EXPECT_NEAR(elapsed, 10, 0.1);
      // Ten seconds at 1 m/s leave roughly 6 m of the 16 still to go.
      EXPECT_GT(left, 4);  // still on its way
    } else {
      EXPECT_GT(elapsed, 12);  // it walked
      // The area has a radius of 1 m around kOutside, and the chosen point may lie anywhere in it;
      // the rest is slack for stopping.
      EXPECT_LT(left, 1.5F);
    }
    scene->DestroyImmediate(wolf);
    scene->DestroyImmediate(centre);
  }
}

// Attitudes have a direction: what wolves feel toward trolls may differ from what trolls feel
// toward wolves, and the task must look it up from the side of the creature that runs the tree.
TEST_F(EnemyTasksTest, CompareRelationAsksTheOwnGroupsAttitudeTowardTheTargets) {
  // Wolves are neutral toward trolls, which stay aggressive toward wolves.
  holder->aiTargetGroupsModel->allGroupsRelations = {
      {GroupID::Wolves, {{GroupID::Trolls, Relation::Neutral}}}};
  // The relations list was replaced just above, so the matrix has to be built again from it before
  // any creature asks.
  holder->aiTargetGroupsModel->CreateRelationsMatrix();
  // Makes one tree per relation and names it after the relation, so compareTo in the cases below
  // serves both as the tree to run and as the relation it tests.
  for (const char* relation : {"Friendly", "Neutral", "Aggressive"}) {
    AddTree(relation, std::string(R"({"variables": {"Other": {"type": "Target"},
        "Yes": {"type": "bool"}},
        "root": {"task": "Selector", "children": [
          {"task": "Sequence", "children": [
            {"task": "CompareRelation", "target": {"variable": "Other"}, "compareTo": ")") +
                          relation + R"("},
            {"task": "SetVariable", "variable": "Yes", "value": true}]},
          {"task": "SetVariable", "variable": "Yes", "value": false}]}})");
  }
  Target* wolf = Enemy("Brother", GroupID::Wolves, kInRoom)->GetComponent<TargetEnemy>();
  Target* boar = Enemy("Boar", GroupID::Boars, kInRoom)->GetComponent<TargetEnemy>();
  Target* troll = Enemy("Troll", GroupID::Trolls, kInRoom)->GetComponent<TargetEnemy>();
  struct Case {
    GroupID own;
    const char* compareTo;
    Target* other;
    bool yes;
  };
  // Boars are absent from the list set above, yet wolves are expected to be aggressive toward
  // them, while members of one group are friendly. The two troll and wolf pairs check both
  // directions of the uneven relation, and the null targets must match neither relation asked for.
  const Case cases[] = {
      {GroupID::Wolves, "Friendly", wolf, true},
      {GroupID::Wolves, "Aggressive", wolf, false},
      {GroupID::Wolves, "Aggressive", boar, true},
      {GroupID::Wolves, "Friendly", boar, false},
      {GroupID::Wolves, "Neutral", troll, true},
      {GroupID::Wolves, "Aggressive", troll, false},
      {GroupID::Trolls, "Aggressive", wolf, true},
      {GroupID::Trolls, "Neutral", wolf, false},
      {GroupID::Wolves, "Friendly", nullptr, false},
      {GroupID::Wolves, "Aggressive", nullptr, false},
  };
  for (const Case& c : cases) {
    engine::GameObject* self = Enemy("Self", c.own, kInRoom, c.compareTo);
    // Starts from the wrong answer, so a tree that never ran or never wrote Yes fails the case.
    Vars(self).SetValue("Yes", !c.yes);
    Vars(self).SetValue("Other", TargetRef(c.other));
    Seconds(0.05);
    EXPECT_EQ(Vars(self).Value<bool>("Yes"), c.yes)
        << engine::EnumName(c.own) << " " << c.compareTo << " "
        << (c.other ? c.other->Object().Name() : "nobody");
    scene->DestroyImmediate(self);
  }
}

// A missing sound must not stop a tree: the task after PlaySound has to run in every case, with
// the warning as the sole difference.
TEST_F(EnemyTasksTest, PlaySoundPlaysTheEnemysOwnSoundOrWarnsThatItHasNone) {
  AddTree("growl", R"({"variables": {"Done": {"type": "bool"}}, "repeat": false,
      "root": {"task": "Sequence", "children": [
        {"task": "PlaySound", "enemySoundID": "Threat"},
        {"task": "SetVariable", "variable": "Done", "value": true}]}})");
  enum class Sound { None, OnItself, BelowIt };
  struct Case {
    const char* what;
    Sound sound;
    bool warned;
  };
  const Case cases[] = {
      {"no EnemySound", Sound::None, true},
      {"its own", Sound::OnItself, false},
      {"on a part of its body", Sound::BelowIt, false},
  };
  for (const Case& c : cases) {
    // The first case logs the warning on purpose; without clearing the log the later cases would
    // still find it.
    engine.GetLog().Clear();
    engine::GameObject* wolf = Enemy("Wolf", GroupID::Wolves, kInRoom, "growl");
    EnemySound* sound = nullptr;
    if (c.sound != Sound::None) {
      // "Head" is a child of the wolf, so the task must also search below the object that carries
      // the tree.
      engine::GameObject* host =
          c.sound == Sound::OnItself ? wolf : scene->CreateObject("Head", wolf);
      sound = host->AddComponent<EnemySound>();
      sound->enemySounds = {{EnemySoundID::Threat, "enemyThreat"}};
    }
    Seconds(0.1);
    EXPECT_TRUE(Vars(wolf).Value<bool>("Done")) << c.what;  // it never stops the tree
    EXPECT_EQ(Log().Has(engine::LogLevel::Warning, "EnemySound is not found"), c.warned) << c.what;
    if (sound) {
      // The tree does not repeat, so exactly one sound is played however many frames pass in the
      // 0.1 s.
      EXPECT_EQ(sound->Played(), 1) << c.what;
      EXPECT_EQ(sound->LastPlayed(), EnemySoundID::Threat) << c.what;
    }
    scene->DestroyImmediate(wolf);
  }
}

TEST_F(EnemyTasksTest, AWallOnTheSightLayersHidesThePrey) {
  // Must agree with the number in the tree below: 1 << 12 is 4096, the mask of layer 12 alone.
  constexpr int kSightLayer = 12;
  AddTree("sight", R"({"variables": {"Seen": {"type": "object"}, "Sight": {"type": "bool"},
      "Yes": {"type": "bool"}},
      "root": {"task": "Selector", "children": [
        {"task": "Sequence", "children": [
          {"task": "EnemiesWithinDistance", "magnitude": 8, "lineOfSight": {"variable": "Sight"},
           "sightObstaclesLayerMask": 4096, "offset": [0, 1, 0], "targetOffset": [0, 1, 0],
           "currentTargetObject": {"variable": "Seen"}},
          {"task": "SetVariable", "variable": "Yes", "value": true}]},
        {"task": "SetVariable", "variable": "Yes", "value": false}]}})");
  struct Case {
    const char* what;
    int wallLayer;  // -1: no wall
    bool lineOfSight;
    bool seen;
  };
  // The boar is 5 m off, inside the 8 m magnitude in every case, so only the wall and the Sight
  // variable decide. A wall hides the prey if its layer is in the mask and sight is asked for; the
  // last two cases each drop one of these conditions.
  const Case cases[] = {
      {"nothing between", -1, true, true},
      {"a wall on the sight layers", kSightLayer, true, false},
      {"the same wall, sight not asked for", kSightLayer, false, true},
      {"a wall on another layer", engine::physics::kDefaultLayer, true, true},
  };
  for (const Case& c : cases) {
    engine::GameObject* wall = nullptr;
    if (c.wallLayer >= 0) {
      wall = scene->CreateObject("Wall");
      wall->SetLayer(c.wallLayer);
      // Halfway between wolf and boar. Centred 1.5 m up and 3 m high, the wall spans heights 0 to
      // 3 m relative to kInRoom, so it cuts the sight line drawn 1 m up by the two offsets.
      wall->GetTransform().SetPosition(kInRoom + glm::vec3(0, 1.5F, -2.5F));
      wall->AddComponent<engine::physics::BoxCollider>()->SetSize({4, 3, 0.3F});
    }
    engine::GameObject* wolf = Enemy("Wolf", GroupID::Wolves, kInRoom, "sight");
    engine::GameObject* boar = Enemy("Boar", GroupID::Boars, kInRoom + glm::vec3(0, 0, -5));
    Vars(wolf).SetValue("Sight", c.lineOfSight);
    Seconds(0.05);
    EXPECT_EQ(Vars(wolf).Value<bool>("Yes"), c.seen) << c.what;
    // The variable must also be empty when nothing is seen, not merely left alone while the task
    // fails.
    EXPECT_EQ(Vars(wolf).Value<engine::Ref<engine::GameObject>>("Seen").Get(),
              c.seen ? boar : nullptr)
        << c.what;
    scene->DestroyImmediate(wolf);
    // A boar left behind would give the next wolf a second prey to find, and the comparison with
    // this case's own boar could then fail.
    scene->DestroyImmediate(boar);
    if (wall) scene->DestroyImmediate(wall);
  }
}

// Measures pauses from outside, through the agent's destination: a new destination means the wolf
// has left its waypoint, and the time since it first came near the old one is its stay.
TEST_F(EnemyTasksTest, APatrolStandsAtEachWaypointForItsPause) {
  AddTree("rounds", R"({"variables": {"Pause": {"type": "float"}, "Speed": {"type": "float"}},
      "root": {"task": "PatrolArea", "areaRadius": 4, "speed": {"variable": "Speed"},
               "patrolForever": true, "waypointPauseDuration": {"variable": "Pause"}}})");
  constexpr double kFrame = 1.0 / 60;
  struct Case {
    const char* what;
    float pause;
    float speed;
    float acceleration;
  };
  const Case cases[] = {
      {"no pause", 0, 2, 20},
      {"a pause", 1.5F, 2, 20},
      // It runs past each waypoint by most of a metre before it has braked to a stand.
      {"a pause, braking late", 1.5F, 6, 8},
  };
  for (const Case& c : cases) {
    engine::GameObject* wolf = Enemy("Wolf", GroupID::Wolves, kInRoom, "rounds");
    Vars(wolf).SetValue("Pause", c.pause);
    Vars(wolf).SetValue("Speed", c.speed);
    auto* agent = wolf->GetComponent<engine::navigation::NavMeshAgent>();
    agent->acceleration = c.acceleration;
    // How long after reaching each waypoint it left it; it leaves none before reaching it.
    std::vector<double> stayed;
    glm::vec3 waypoint = agent->Destination();
    double reachedAt = -1;
    for (double t = 0; t < 30 && stayed.size() < 3; t += kFrame) {
      Seconds(kFrame);
      // Measured against the old waypoint before the check for a new destination, so a wolf that
      // arrives and is sent on within one frame still counts as having arrived.
      const bool there = glm::distance(wolf->GetTransform().Position(), waypoint) < 0.3F;
      if (agent->Destination() != waypoint) {
        // The change seen in the first frame is the patrol choosing its first waypoint, not
        // leaving one.
        if (t > 0) {
          EXPECT_TRUE(there || reachedAt >= 0) << c.what << ": left a waypoint short of it";
          stayed.push_back(reachedAt >= 0 ? t - reachedAt : 0);
        }
        waypoint = agent->Destination();
        reachedAt = -1;
      } else if (there && reachedAt < 0) {
        // Only the first arrival is recorded. A wolf that overshoots and leaves the 0.3 m circle
        // while braking keeps its original time, so the stay runs from when it reached the
        // waypoint.
        reachedAt = t;
      }
    }
    // Stops the test here, since with fewer than three stays the bounds below would prove little
    // or nothing.
    ASSERT_EQ(stayed.size(), 3U) << c.what;
    for (const double s : stayed) {
      // Times are sampled once per frame at both ends, hence two frames of tolerance. With a pause
      // of 0 this bound is negative, and the upper bound does the checking.
      EXPECT_GE(s, c.pause - 2 * kFrame) << c.what;
      EXPECT_LT(s, c.pause + 0.25) << c.what;
    }
    scene->DestroyImmediate(wolf);
  }
}

TEST_F(EnemyTasksTest, APausedPatrolCountsTheUpdatesItStandsTowardItsWaypoints) {
  AddTree("count", R"({"variables": {"Pause": {"type": "float"}, "Done": {"type": "bool"}},
      "repeat": false,
      "root": {"task": "Sequence", "children": [
        {"task": "PatrolArea", "areaRadius": 3, "speed": 6, "patrolWaypointsCount": 3,
         "waypointPauseDuration": {"variable": "Pause"}},
        {"task": "SetVariable", "variable": "Done", "value": true}]}})");
  // Without a pause it walks to three waypoints; with one, every update it stands arrived
  // counts, so it is done at its first waypoint long before the pause is out.
  struct Case {
    float pause;
    int waypoints;
  };
  // The same count of 3 gives three destinations without a pause, but one with a 5 s pause, where
  // three standing updates take a small fraction of a second.
  for (const Case c : {Case{0, 3}, Case{5, 1}}) {
    engine::GameObject* wolf = Enemy("Wolf", GroupID::Wolves, kInRoom, "count");
    Vars(wolf).SetValue("Pause", c.pause);
    const auto* agent = wolf->GetComponent<engine::navigation::NavMeshAgent>();
    std::vector<glm::vec3> waypoints;
    double t = 0;
    for (; t < 20 && !Vars(wolf).Value<bool>("Done"); t += 1.0 / 60) {
      Seconds(1.0 / 60);
      // Records a destination when it differs from the last one, so the length of the list is the
      // number of waypoints the patrol set out for.
      if (waypoints.empty() || waypoints.back() != agent->Destination())
        waypoints.push_back(agent->Destination());
    }
    EXPECT_TRUE(Vars(wolf).Value<bool>("Done")) << c.pause;
    EXPECT_EQ(waypoints.size(), std::size_t(c.waypoints)) << c.pause;
    if (c.pause > 0) {
      // Finishing sooner than a single pause, walk included, shows that the pause was cut short by
      // the count.
      EXPECT_LT(t, c.pause);
    }
    scene->DestroyImmediate(wolf);
  }
}

// Calls PathReaches directly with paths built by hand, so no creature or tree is involved.
TEST_F(EnemyTasksTest, APathReachesItsGoalWhenCompleteOrEndingCloseEnough) {
  using engine::navigation::NavPath;
  using engine::navigation::NavPathStatus;
  const glm::vec3 goal{10, 0, 0};
  struct Case {
    const char* what;
    NavPath path;
    float reach;
    bool reaches;
  };
  // The partial path ends at x = 7, 3 m from the goal at 10: a reach of 1 refuses it and 5 accepts
  // it. Without corners there is no end to measure from, so even a reach of 100 does not help, nor
  // does it for an invalid path.
  const Case cases[] = {
      {"complete", {NavPathStatus::Complete, {{0, 0, 0}, goal}}, 1, true},
      {"partial, ending 3 m short", {NavPathStatus::Partial, {{0, 0, 0}, {7, 0, 0}}}, 1, false},
      {"partial, within reach", {NavPathStatus::Partial, {{0, 0, 0}, {7, 0, 0}}}, 5, true},
      {"partial with no corners", {NavPathStatus::Partial, {}}, 100, false},
      {"invalid", {NavPathStatus::Invalid, {}}, 100, false},
  };
  for (const Case& c : cases) EXPECT_EQ(PathReaches(c.path, goal, c.reach), c.reaches) << c.what;
}

TEST_F(EnemyTasksTest, ATargetWithoutHealthIsNeitherSeenNorCalled) {
  AddTree("sight", R"({"variables": {"Seen": {"type": "object"}},
      "events": {"Help": ["object", "Target"]},
      "root": {"task": "EnemiesWithinDistance", "magnitude": 5, "lineOfSight": false,
               "currentTargetObject": {"variable": "Seen"}}})");
  engine::GameObject* wolf = Enemy("Wolf", GroupID::Wolves, kInRoom, "sight");
  auto* call = wolf->AddComponent<CallForHelp>();
  // The ghosts stand 2 m from the wolf, well inside both this radius and the tree's magnitude of
  // 5, so being ignored cannot be put down to distance.
  call->radius = 15;
  // A prey and a friend with a target but no health (nothing to hurt, nothing alive).
  for (const GroupID group : {GroupID::Boars, GroupID::Wolves}) {
    engine::GameObject* ghost = scene->CreateObject("Ghost");
    // Kept inactive while its parts are added, so that it first becomes active with its group
    // already set.
    ghost->SetActive(false);
    ghost->GetTransform().SetPosition(kInRoom + glm::vec3(2, 0, 0));
    // Gives the ghost a tree that declares the Help event, so the lack of health is what sets it
    // apart from a friend that could be called.
    ghost->AddComponent<engine::behavior::BehaviorTree>("sight");
    ghost->AddComponent<TargetEnemy>()->groupID = group;
    ghost->SetActive(true);
    EXPECT_FALSE(holder->targetsModel->Contains(ghost->GetComponent<TargetEnemy>()));
  }
  Seconds(0.05);
  EXPECT_EQ(Vars(wolf).Value<engine::Ref<engine::GameObject>>("Seen").Get(), nullptr);
  // Stands 8 m away, outside the magnitude of 5, so the wolf does not take the attacker itself for
  // seen prey.
  engine::GameObject* hunter = Enemy("Hunter", GroupID::Trolls, kInRoom + glm::vec3(0, 0, 8));
  wolf->GetComponent<EnemyDamageable>()->DoDamage(
      DamageInfo(1, TargetRef(hunter->GetComponent<TargetEnemy>()), true));
  EXPECT_EQ(call->Calls(), 0);

  // A living prey is seen.
  engine::GameObject* boar = Enemy("Boar", GroupID::Boars, kInRoom + glm::vec3(3, 0, 0));
  // The control for the checks above: the same tree does report a boar that has health, from 3 m.
  Seconds(0.05);
  EXPECT_EQ(Vars(wolf).Value<engine::Ref<engine::GameObject>>("Seen").Get(), boar);
}

TEST_F(EnemyTasksTest, PatrolCountsItsWaypointsAfreshEachTime) {
  AddTree("patrol", R"({"variables": {"Done": {"type": "int"}},
      "root": {"task": "Sequence", "children": [
        {"task": "PatrolArea", "areaRadius": 3, "patrolWaypointsCount": 2, "speed": 6},
        {"task": "SetVariable", "variable": "Done", "value": 1}]}})");
  engine::GameObject* wolf = Enemy("Wolf", GroupID::Wolves, kInRoom, "patrol");
  int rounds = 0;
  // Up to 30 s for two full rounds of two waypoints each.
  for (int i = 0; i < 60 * 30 && rounds < 2; ++i) {
    Seconds(1.0 / 60);
    if (Vars(wolf).Value<int>("Done") == 1) {
      ++rounds;
      // Cleared so that the next 1 comes from a new round; otherwise the same value would be
      // counted again a frame later.
      Vars(wolf).SetValue("Done", 0);
    }
  }
  EXPECT_EQ(rounds, 2);  // a second patrol runs its two waypoints again
}

// The task needs a variable spelled "Stuned", which this tree does not declare. Loading must fail
// at once, with a message giving the tree's file, the place of the task within it and the missing
// name.
TEST_F(EnemyTasksTest, ATreeLackingStunedIsRefusedWithItsPlace) {
  try {
    AddTree("broken", R"({"root": {"task": "Sequence", "children": [{"task": "IsStunned"}]}})");
    // Reached when AddTree returns without throwing. An exception of another type is not caught
    // below and also fails the test.
    FAIL() << "loaded";
  } catch (const engine::ContentError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("behavior/broken.json"), std::string::npos) << what;
    EXPECT_NE(what.find("/root/children/0"), std::string::npos) << what;
    EXPECT_NE(what.find("Stuned"), std::string::npos) << what;
  }
}

TEST_F(EnemyTasksTest, ABodyTurnsItsFrontTheWayItWalksAndTowardWhatItStrikes) {
  // The front is the engine's forward, -Z of the body, which its look is drawn toward.
  const glm::vec3 ways[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}, {0.6F, 0, 0.8F}};
  // Every direction has unit length (0.6 and 0.8 included), so the dot products below are plain
  // cosines and way * 8 is exactly 8 m.
  for (const glm::vec3& way : ways) {
    engine::GameObject* wolf = Enemy("Wolf", GroupID::Wolves, kInRoom);
    // Starting turned away, so the turn has to happen.
    wolf->GetTransform().SetRotation(glm::quatLookAt(-way, glm::vec3(0, 1, 0)));
    ASSERT_TRUE(wolf->GetComponent<AgentMover>()->SetDestination(kInRoom + way * 8.0F));
    Seconds(1.5);
    const glm::vec3 front = wolf->GetTransform().Forward();
    // A cosine of 0.97 allows about 14 degrees of error after 1.5 s.
    EXPECT_GT(glm::dot(front, way), 0.97F) << way.x << " " << way.z;
    // More than a metre gained along the way, so the wolf walked there and did not just turn on
    // the spot.
    EXPECT_GT(glm::dot(wolf->GetTransform().Position() - kInRoom, way), 1.0F);
    scene->DestroyImmediate(wolf);
  }

  // The long duration keeps the attack running through both checks, so the second turn happens
  // within the same attack.
  AddTree("strike", R"({"variables": {"TargetObject": {"type": "object"},
      "AttackRange": {"type": "float", "value": 3}},
      "root": {"task": "AttackTarget", "duration": 100}})");
  engine::GameObject* wolf = Enemy("Striker", GroupID::Wolves, kInRoom, "strike");
  engine::GameObject* prey = scene->CreateObject("Prey");
  // At 2 m the prey is inside the AttackRange of 3.
  prey->GetTransform().SetPosition(kInRoom + glm::vec3(2, 0, 0));
  Vars(wolf).SetValue("TargetObject", prey->Handle());
  Seconds(0.05);
  EXPECT_GT(wolf->GetTransform().Forward().x, 0.99F);
  prey->GetTransform().SetPosition(kInRoom + glm::vec3(0, 0, 2));  // it keeps turning to it
  Seconds(0.05);
  EXPECT_GT(wolf->GetTransform().Forward().z, 0.99F);
}

// The Wait task keeps the pack standing where it was placed. Near is the one creature both of the
// same group and within the 15 m radius: Far is 20 m away, and the boar, though 3 m off, belongs
// to another group.
TEST_F(EnemyTasksTest, AHurtWolfCallsItsFriendsNearbyOnly) {
  AddTree("pack", R"({"events": {"Help": ["object", "Target"]},
      "root": {"task": "Wait", "duration": 100}})");
  engine::GameObject* hurt = Enemy("Hurt", GroupID::Wolves, kInRoom, "pack");
  hurt->AddComponent<CallForHelp>()->radius = 15;
  Enemy("Near", GroupID::Wolves, kInRoom + glm::vec3(5, 0, 0), "pack");
  Enemy("Far", GroupID::Wolves, kInRoom + glm::vec3(0, 0, -20), "pack");
  Enemy("Boar", GroupID::Boars, kInRoom + glm::vec3(3, 0, 0), "pack");
  engine::GameObject* hunter = Enemy("Hunter", GroupID::Trolls, kInRoom + glm::vec3(1, 0, 0));
  hurt->GetComponent<EnemyDamageable>()->DoDamage(
      DamageInfo(1, TargetRef(hunter->GetComponent<TargetEnemy>()), true));
  EXPECT_EQ(hurt->GetComponent<CallForHelp>()->Calls(), 1);
  // Damage without an attacker gives the friends nobody to be sent after, so the count has to stay
  // at 1.
  hurt->GetComponent<EnemyDamageable>()->DoDamage(DamageInfo(1, {}, true));  // no attacker
  EXPECT_EQ(hurt->GetComponent<CallForHelp>()->Calls(), 1);
}

}  // namespace
}  // namespace Keldara::Testing
