#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <string>

#include "engine/behavior/behavior_tree.h"
#include "engine/content/content_error.h"
#include "game/enemies/ai_glue.h"
#include "tests/game/enemies/enemies_fixture.h"

namespace Keldara::Testing {
namespace {

using navigation_test::kInRoom;
using navigation_test::kInSealedBox;
using navigation_test::kOutside;

class EnemyTasksTest : public EnemiesFixture {
 protected:
  EnemyTasksTest() { UseNavigation(); }
  engine::behavior::Blackboard& Vars(engine::GameObject* o) {
    return o->GetComponent<engine::behavior::BehaviorTree>()->GetTree().Variables();
  }
  std::string Running(engine::GameObject* o) {
    return o->GetComponent<engine::behavior::BehaviorTree>()->RunningTaskName();
  }
};

TEST_F(EnemyTasksTest, APredatorStopsChasingWhenItsPreyDies) {
  library.LoadDirectory(KELDARA_SOURCE_DIR "/content/behavior");
  engine::GameObject* wolf = Enemy("Wolf", GroupID::Wolves, kInRoom, "predator");
  wolf->AddComponent<EnemyMeleeAttack>();
  engine::GameObject* boar = Enemy("Boar", GroupID::Boars, kInRoom + glm::vec3(6, 0, 0));
  Seconds(0.2);
  EXPECT_EQ(Running(wolf), "Chase");
  EXPECT_EQ(Vars(wolf).Value<engine::Ref<engine::GameObject>>("TargetObject").Get(), boar);
  boar->GetComponent<EnemyHealth>()->SetHealth(0);
  Seconds(0.05);
  EXPECT_EQ(Running(wolf), "Patrol");
}

TEST_F(EnemyTasksTest, AFriendlyNeighbourIsNeverPrey) {
  library.LoadDirectory(KELDARA_SOURCE_DIR "/content/behavior");
  engine::GameObject* wolf = Enemy("Wolf", GroupID::Wolves, kInRoom, "predator");
  Enemy("Brother", GroupID::Wolves, kInRoom + glm::vec3(2, 0, 0));
  Seconds(0.2);
  EXPECT_EQ(Running(wolf), "Patrol");
}

TEST_F(EnemyTasksTest, CanReachTargetJudgesPartialPathsByReachDistance) {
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
  Vars(wolf).SetValue("Goal", goal->Handle());
  struct Case {
    glm::vec3 at;
    float reach;
    bool yes;
  };
  const Case cases[] = {{kOutside, 1, true}, {kInSealedBox, 1, false}, {kInSealedBox, 30, true}};
  for (const Case& c : cases) {
    goal->GetTransform().SetPosition(c.at);
    Vars(wolf).SetValue("Reach", c.reach);
    Seconds(0.05);
    EXPECT_EQ(Vars(wolf).Value<bool>("Yes"), c.yes) << c.at.x << " " << c.reach;
  }
}

TEST_F(EnemyTasksTest, FleeingFindsAReachablePointOrStaysHome) {
  AddTree("flee", R"({"variables": {"From": {"type": "object"}, "Point": {"type": "vector3"}},
      "root": {"task": "FindRunAwayPoint", "targetObject": {"variable": "From"},
               "runAwayPoint": {"variable": "Point"}, "runAwayDistance": 10}})");
  // Backed against the world's north edge: straight away is off the ground, so it turns a
  // quarter about itself and runs along the edge.
  const glm::vec3 start{0, 0, -18};
  engine::GameObject* rabbit = Enemy("Rabbit", GroupID::PassiveAnimals, start, "flee");
  engine::GameObject* wolf = scene->CreateObject("Wolf");
  wolf->GetTransform().SetPosition({0, 0, -14});
  Vars(rabbit).SetValue("From", wolf->Handle());
  Seconds(0.05);
  const glm::vec3 p = Vars(rabbit).Value<glm::vec3>("Point");
  EXPECT_NEAR(p.z, -18, 1);
  EXPECT_NEAR(std::abs(p.x), 10, 1);
  auto path = navigation->Mesh()->FindPath(rabbit->GetTransform().Position(), p);
  EXPECT_EQ(path.status, engine::navigation::NavPathStatus::Complete);

  Vars(rabbit).SetValue("From", engine::Ref<engine::GameObject>());
  Seconds(0.05);
  EXPECT_NEAR(glm::distance(Vars(rabbit).Value<glm::vec3>("Point"), start), 0, 0.5F);
}

TEST_F(EnemyTasksTest, FleeingTurnsAQuarterEachWayThenBackAboutItself) {
  AddTree("flee", R"({"variables": {"From": {"type": "object"}, "Point": {"type": "vector3"}},
      "root": {"task": "FindRunAwayPoint", "targetObject": {"variable": "From"},
               "runAwayPoint": {"variable": "Point"}, "runAwayDistance": 10}})");
  // The ground ends at 20 m each way; a flight that leaves it is refused.
  struct Case {
    const char* way;
    glm::vec3 start, threat, point;
  };
  const float d = 10 / std::sqrt(2.0F);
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
    for (int i = 0; i < 60 * 10 && !done; ++i) {
      Seconds(1.0 / 60);
      done = Vars(wolf).Value<int>("Done") == 1;
      const glm::vec3 at = wolf->GetTransform().Position();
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
  call->radius = 15;
  // A prey and a friend with a target but no health (nothing to hurt, nothing alive).
  for (const GroupID group : {GroupID::Boars, GroupID::Wolves}) {
    engine::GameObject* ghost = scene->CreateObject("Ghost");
    ghost->SetActive(false);
    ghost->GetTransform().SetPosition(kInRoom + glm::vec3(2, 0, 0));
    ghost->AddComponent<engine::behavior::BehaviorTree>("sight");
    ghost->AddComponent<TargetEnemy>()->groupID = group;
    ghost->SetActive(true);
    EXPECT_FALSE(holder->targetsModel->Contains(ghost->GetComponent<TargetEnemy>()));
  }
  Seconds(0.05);
  EXPECT_EQ(Vars(wolf).Value<engine::Ref<engine::GameObject>>("Seen").Get(), nullptr);
  engine::GameObject* hunter = Enemy("Hunter", GroupID::Trolls, kInRoom + glm::vec3(0, 0, 8));
  wolf->GetComponent<EnemyDamageable>()->DoDamage(
      DamageInfo(1, TargetRef(hunter->GetComponent<TargetEnemy>()), true));
  EXPECT_EQ(call->Calls(), 0);

  // A living prey is seen.
  engine::GameObject* boar = Enemy("Boar", GroupID::Boars, kInRoom + glm::vec3(3, 0, 0));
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
  for (int i = 0; i < 60 * 30 && rounds < 2; ++i) {
    Seconds(1.0 / 60);
    if (Vars(wolf).Value<int>("Done") == 1) {
      ++rounds;
      Vars(wolf).SetValue("Done", 0);
    }
  }
  EXPECT_EQ(rounds, 2);  // a second patrol runs its two waypoints again
}

TEST_F(EnemyTasksTest, ATreeLackingStunedIsRefusedWithItsPlace) {
  try {
    AddTree("broken", R"({"root": {"task": "Sequence", "children": [{"task": "IsStunned"}]}})");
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
  for (const glm::vec3& way : ways) {
    engine::GameObject* wolf = Enemy("Wolf", GroupID::Wolves, kInRoom);
    // Starting turned away, so the turn has to happen.
    wolf->GetTransform().SetRotation(glm::quatLookAt(-way, glm::vec3(0, 1, 0)));
    ASSERT_TRUE(wolf->GetComponent<AgentMover>()->SetDestination(kInRoom + way * 8.0F));
    Seconds(1.5);
    const glm::vec3 front = wolf->GetTransform().Forward();
    EXPECT_GT(glm::dot(front, way), 0.97F) << way.x << " " << way.z;
    EXPECT_GT(glm::dot(wolf->GetTransform().Position() - kInRoom, way), 1.0F);
    scene->DestroyImmediate(wolf);
  }

  AddTree("strike", R"({"variables": {"TargetObject": {"type": "object"},
      "AttackRange": {"type": "float", "value": 3}},
      "root": {"task": "AttackTarget", "duration": 100}})");
  engine::GameObject* wolf = Enemy("Striker", GroupID::Wolves, kInRoom, "strike");
  engine::GameObject* prey = scene->CreateObject("Prey");
  prey->GetTransform().SetPosition(kInRoom + glm::vec3(2, 0, 0));
  Vars(wolf).SetValue("TargetObject", prey->Handle());
  Seconds(0.05);
  EXPECT_GT(wolf->GetTransform().Forward().x, 0.99F);
  prey->GetTransform().SetPosition(kInRoom + glm::vec3(0, 0, 2));  // it keeps turning to it
  Seconds(0.05);
  EXPECT_GT(wolf->GetTransform().Forward().z, 0.99F);
}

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
  hurt->GetComponent<EnemyDamageable>()->DoDamage(DamageInfo(1, {}, true));  // no attacker
  EXPECT_EQ(hurt->GetComponent<CallForHelp>()->Calls(), 1);
}

}  // namespace
}  // namespace Keldara::Testing
