/*
 * Tests the small components that link an enemy's body to its behavior tree and its animator.
 * Damage goes in through EnemyDamageable and must come out as tree events or as an animator
 * trigger; the navigation agent's velocity must come out as an animator parameter. The tests build
 * their trees and controllers from short JSON texts holding just the events, states and parameters
 * the component under test needs. Time moves only when a test steps it, so what holds right after
 * a hit and what holds some frames later can be checked apart.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/behavior/behavior_tree.h"
#include "engine/behavior/tree_events.h"
#include "game/enemies/ai_glue.h"
#include "tests/game/enemies/enemies_fixture.h"

namespace Keldara::Testing {
namespace {

using ObjectRef = engine::Ref<engine::GameObject>;

// Malformed JSON throws in parse, so a typo in a test's text fails that test at once. The
// controller comes back shared and const, so several animators can use the same one.
std::shared_ptr<const engine::animation::AnimatorController> Controller(const char* json) {
  return engine::animation::AnimatorController::FromJson(nlohmann::json::parse(json), "Enemy");
}

class AiGlueTest : public EnemiesFixture {};

TEST_F(AiGlueTest, TheTreeHearsEachHitWithAnAttackerAndTheDeath) {
  // The tree does nothing but wait, so whatever is heard comes from the glue. The event declares
  // two arguments, an object and a Target, which the listener below reads by position.
  AddTree("listener", R"({"events": {"Death": [], "TakeDamage": ["object", "Target"]},
      "root": {"task": "Wait", "duration": 100}})");
  engine::GameObject* wolf = Enemy("Wolf", GroupID::Wolves, {0, 0, 0}, "listener", 30);
  auto* glue = wolf->AddComponent<BehaviorTreeEvents>();
  engine::GameObject* hunter = Enemy("Hunter", GroupID::Trolls, {0, 0, -3});
  auto& events = wolf->GetComponent<engine::behavior::BehaviorTree>()->GetTree().Events();
  std::vector<std::string> heard;
  engine::Subscriptions listening;
  listening += events.Subscribe("TakeDamage", [&](const engine::behavior::EventArgs& args) {
    // Get returns a pointer to test for a missing argument, and the reference inside may be empty
    // as well; either prints as "-", so a wrong argument shows up in the comparison instead of
    // crashing the test.
    const auto* from = args.Get<ObjectRef>(0);
    const auto* target = args.Get<engine::Ref<Target>>(1);
    heard.push_back(std::string("TakeDamage ") + (from && from->Get() ? from->Get()->Name() : "-") +
                    " " + (target && target->Get() ? target->Get()->Object().Name() : "-"));
  });
  listening += events.Subscribe(
      "Death", [&](const engine::behavior::EventArgs&) { heard.push_back("Death"); });
  struct Case {
    const char* what;
    bool listening;
    bool fromHunter;
    float damage;
    std::vector<std::string> heard;
  };
  // One wolf with 30 health goes through all the cases, so their order matters: three hits of 5
  // take at most 15, and the hit of 50 comes last because it kills. That hit must give Death first
  // and its own TakeDamage after it. Both names are the hunter's, since the object and the Target
  // belong to the attacker.
  const Case cases[] = {
      {"a hit from the hunter", true, true, 5, {"TakeDamage Hunter Hunter"}},
      {"a hit from the world", true, false, 5, {}},
      {"a hit while the glue is off", false, true, 5, {}},
      {"the killing hit", true, true, 50, {"Death", "TakeDamage Hunter Hunter"}},
  };
  for (const Case& c : cases) {
    heard.clear();
    glue->SetEnabled(c.listening);
    // A hit from the world carries no attacker, and the glue must then send nothing at all, not an
    // event with empty arguments.
    const Target* from = c.fromHunter ? hunter->GetComponent<TargetEnemy>() : nullptr;
    wolf->GetComponent<EnemyDamageable>()->DoDamage(
        DamageInfo(c.damage, TargetRef(const_cast<Target*>(from)), true));
    EXPECT_EQ(heard, c.heard) << c.what;
  }
}

TEST_F(AiGlueTest, AHitSetsGetHitAndTakesItBackIfTheAnimatorLetItBe) {
  // One animator goes to its hit state on the trigger; the other has no use for it.
  const auto reacts = Controller(R"({"parameters": [{"name": "GetHit", "type": "trigger"}],
      "clips": [{"name": "Hit", "length": 0.3}],
      "layers": [{"name": "Base", "defaultState": "Idle",
                  "states": [{"name": "Idle"}, {"name": "GetHit", "clip": "Hit"}],
                  "transitions": [{"from": "Idle", "to": "GetHit",
                                   "conditions": [{"parameter": "GetHit"}]}]}]})");
  // The trigger exists but no transition uses it up, so it would stay set unless the component
  // takes it back.
  const auto ignores = Controller(R"({"parameters": [{"name": "GetHit", "type": "trigger"}],
      "layers": [{"name": "Base", "defaultState": "Idle", "states": [{"name": "Idle"}]}]})");
  struct Case {
    const char* what;
    std::shared_ptr<const engine::animation::AnimatorController> controller;
    bool onAChild;
    bool hitState;
  };
  const Case cases[] = {
      {"an animator that plays the hit", reacts, false, true},
      {"the same on a part of the body", reacts, true, true},
      {"an animator with no hit state", ignores, false, false},
  };
  for (const Case& c : cases) {
    engine::GameObject* wolf = Enemy("Wolf", GroupID::Wolves, {0, 0, 0});
    // The component always sits on the wolf itself, so with the animator on a child it has to look
    // further down the body.
    engine::GameObject* host = c.onAChild ? scene->CreateObject("Model", wolf) : wolf;
    auto* animator = host->AddComponent<engine::animation::Animator>();
    animator->SetController(c.controller);
    wolf->AddComponent<HitAnimation>();
    wolf->GetComponent<EnemyDamageable>()->DoDamage(DamageInfo(1, {}, true));
    // Either answer is right at this moment: the trigger may still be waiting for the animator's
    // next update or may already have been taken.
    EXPECT_TRUE(animator->IsTriggerSet("GetHit") || animator->IsInState("GetHit")) << c.what;
    // Three frames, 0.05 s, is time enough for the transition and for the trigger to be taken
    // back, and well inside the 0.3 s clip.
    Seconds(3.0 / 60);
    EXPECT_EQ(animator->IsInState("GetHit"), c.hitState) << c.what;
    // Not kept for later: an animator that did not take it has it no more.
    EXPECT_FALSE(animator->IsTriggerSet("GetHit")) << c.what;
    scene->DestroyImmediate(wolf);
  }
}

TEST_F(AiGlueTest, TheAnimatorsSpeedFollowsTheAgentsSmoothedByLerpSpeed) {
  UseNavigation();
  const auto controller = Controller(R"({"parameters": [{"name": "Speed", "type": "float"}],
      "layers": [{"name": "Base", "defaultState": "Idle", "states": [{"name": "Idle"}]}]})");
  // A factor of 1 means no smoothing, so the fed speed must equal the agent's; 0.1 must trail
  // behind it.
  for (const float lerp : {1.0F, 0.1F}) {
    engine::GameObject* wolf = Enemy("Wolf", GroupID::Wolves, navigation_test::kInRoom);
    auto* animator = wolf->AddComponent<engine::animation::Animator>();
    animator->SetController(controller);
    auto* feed = wolf->AddComponent<MoveSpeedAnimation>();
    feed->lerpSpeed = lerp;
    auto* agent = wolf->GetComponent<engine::navigation::NavMeshAgent>();
    agent->speed = 4;
    ASSERT_TRUE(wolf->GetComponent<AgentMover>()->SetDestination(navigation_test::kInRoom +
                                                                 glm::vec3(8, 0, 0)));
    bool lagged = false;
    // The 90 frames are 1.5 s, at most 6 m at this speed, so the agent is still short of its goal
    // 8 m away and has not stopped when the speed is checked after the loop.
    for (int frame = 0; frame < 90; ++frame) {  // speeding up, then walking at 4 m/s
      Seconds(1.0 / 60);
      const float m = glm::length(agent->Velocity());
      EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), feed->Speed()) << lerp << " " << frame;
      if (lerp == 1) {
        EXPECT_NEAR(feed->Speed(), m, 1e-4) << frame;
      } else {
        // While the agent speeds up, the smoothed value may approach its speed from below but not
        // overshoot it.
        EXPECT_LE(feed->Speed(), m + 1e-4) << frame;
        lagged = lagged || feed->Speed() < m - 0.5F;
      }
    }
    EXPECT_NEAR(feed->Speed(), 4, 0.05) << lerp;
    if (lerp < 1) {
      // Without this a component that ignored lerpSpeed would pass: at some frame the fed speed
      // must have been more than 0.5 m/s behind.
      EXPECT_TRUE(lagged);
    }
    agent->ResetPath();  // it stops; the fed speed comes down to rest too
    // Long enough for the slow factor to bring the value down after the agent has stopped.
    Seconds(2);
    EXPECT_NEAR(feed->Speed(), 0, 0.05) << lerp;
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), feed->Speed()) << lerp;
    scene->DestroyImmediate(wolf);
  }
}

}  // namespace
}  // namespace Keldara::Testing
