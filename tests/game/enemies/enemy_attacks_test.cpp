/*
 * Tests how enemies aim, strike and sound, and where their health bars are drawn. The aiming and
 * bar tests call plain functions with numbers that can be worked out by hand. The attack tests put
 * a wolf and its prey in a scene, name the prey in the wolf's tree variables and read the damage
 * off the prey's health; a strike comes either from a direct call or from an event in the attack
 * animation. Enemies here stand along -Z from the wolf, so the distance between them is simply the
 * size of z.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "game/enemies/enemy_attacks.h"
#include "game/enemies/enemy_health_view.h"
#include "game/enemies/status_effects.h"
#include "tests/game/enemies/enemies_fixture.h"

namespace Keldara::Testing {
namespace {

// A NaN or infinity in a single component is enough to spoil a velocity, so all three are tested.
bool Finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

TEST(LaunchAngleTest, TheLowerArcOrFalse) {
  float angle = 1;
  // Speed 8, 10 m away, level, gravity 5. Speed squared is 64 and its square 4096; gravity squared
  // times distance squared is 2500. The root of the difference is about 39.95, and (64 - 39.95) /
  // 50 gives an angle of about 0.45. Adding the root instead would give the high arc.
  ASSERT_TRUE(LaunchAngle(8, 10, 0, 5, angle));
  EXPECT_NEAR(angle, std::atan((64 - std::sqrt(4096.0F - 2500)) / 50), 1e-5);
  EXPECT_NEAR(angle, 0.45F, 0.01F);
  EXPECT_FALSE(LaunchAngle(8, 14, 0, 5, angle));  // e = 4900 > 4096
  // A refusal also overwrites the angle: the 0.45 from the successful call must not survive it.
  EXPECT_EQ(angle, 0);
  EXPECT_FALSE(LaunchAngle(8, 0, 3, 5, angle));  // straight above: no arc
  EXPECT_FALSE(LaunchAngle(8, NAN, 0, 5, angle));
}

TEST(LaunchAngleTest, EveryAimGivesAFiniteShotOfTheLaunchSpeed) {
  const glm::vec3 from{0, 1, 0};
  struct Case {
    const char* what;
    glm::vec3 aim;
    // Real pitches lie between about -1.57 and 1.57, so -100 serves as a mark for cases whose
    // pitch is not compared.
    float expectedPitch;  // radians above the horizontal
  };
  const Case cases[] = {
      {"level, in reach", {10, 1, 0}, 0.45F},      {"straight above", {0, 11, 0}, 1.5707963F},
      {"straight below", {0, -9, 0}, -1.5707963F}, {"out of reach", {40, 1, 0}, 0.78539816F},
      {"above, in reach", {0, 3, -6}, -100},  // only finite and upwards
      {"below, in reach", {6, -3, 0}, -100},
  };
  for (const Case& c : cases) {
    const glm::vec3 v = BallisticVelocity(from, c.aim, 8, 5);
    ASSERT_TRUE(Finite(v)) << c.what;
    // Holds even where no arc reaches the aim, because the shot is still fired at full speed: at
    // 45 degrees when out of reach, since the level range is 64 / 5 = 12.8 m, and straight up or
    // down when the aim is right above or below.
    EXPECT_NEAR(glm::length(v), 8, 1e-3) << c.what;
    const float pitch = std::atan2(v.y, std::sqrt(v.x * v.x + v.z * v.z));
    if (c.expectedPitch > -10) {
      EXPECT_NEAR(pitch, c.expectedPitch, 0.01F) << c.what;
    }
    // Always toward the target horizontally.
    const glm::vec2 h{c.aim.x - from.x, c.aim.z - from.z};
    // Aims straight above or below have no horizontal direction, and the strict comparison would
    // fail on their zero.
    if (glm::length(h) > 0) {
      EXPECT_GT(v.x * h.x + v.z * h.y, 0) << c.what;
    }
  }
  // The one exception to the launch speed: aiming at the starting point gives no direction, so the
  // result is zero and not NaN.
  EXPECT_EQ(BallisticVelocity(from, from, 8, 5), glm::vec3(0));
}

class AttackTest : public EnemiesFixture {};

TEST_F(AttackTest, AMeleeStrikeLandsWithinRangeOnlyAndNeedsATarget) {
  AddTree("biter", R"({"variables": {"TargetObject": {"type": "object"},
      "AttackRange": {"type": "float", "value": 2}}, "root": {"task": "Wait", "duration": 100}})");
  // The same tree without the range variable, for the last check of this test.
  AddTree("noRange", R"({"variables": {"TargetObject": {"type": "object"}},
      "root": {"task": "Wait", "duration": 100}})");
  engine::GameObject* wolf = Enemy("Wolf", GroupID::Wolves, {0, 0, 0}, "biter");
  auto* melee = wolf->AddComponent<EnemyMeleeAttack>();
  melee->attack = 10;
  engine::GameObject* boar = Enemy("Boar", GroupID::Boars, {0, 0, -1.9F});
  engine::GameObject* rock = scene->CreateObject("Rock");  // no Target
  // A reference into the wolf's own tree. The attack takes its target from these variables, so
  // setting one here changes whom the next strike is aimed at.
  auto& vars = wolf->GetComponent<engine::behavior::BehaviorTree>()->GetTree().Variables();
  auto* health = boar->GetComponent<EnemyHealth>();

  melee->AttackTarget();  // no target yet
  EXPECT_EQ(health->Health(), 100);
  vars.SetValue("TargetObject", boar->Handle());
  EXPECT_TRUE(melee->CatAttackTarget());
  melee->AttackTarget();
  EXPECT_EQ(health->Health(), 90);
  // From 1.9 m to 2.01 m, just past the range of 2: the query turns false and the strike after it
  // must leave the health at 90.
  boar->GetTransform().SetPosition({0, 0, -2.01F});
  EXPECT_FALSE(melee->CatAttackTarget());
  melee->AttackTarget();
  EXPECT_EQ(health->Health(), 90);

  rock->GetTransform().SetPosition({0, 0, -1});
  vars.SetValue("TargetObject", rock->Handle());
  melee->AttackTarget();  // nothing to hurt: nothing happens
  // Strikes counts blows that landed. Of the four calls so far, with no target, in range, out of
  // range and at the rock, only the second did.
  EXPECT_EQ(melee->Strikes(), 1);

  engine::GameObject* lost = Enemy("Lost", GroupID::Wolves, {0, 0, 0}, "noRange");
  auto* blind = lost->AddComponent<EnemyMeleeAttack>();
  lost->GetComponent<engine::behavior::BehaviorTree>()->GetTree().Variables().SetValue(
      "TargetObject", boar->Handle());
  EXPECT_FALSE(blind->CatAttackTarget());  // no "AttackRange"
}

TEST_F(AttackTest, AStunOrDeathMidSwingCancelsTheBlow) {
  // The boar will stand 1.5 m away, inside the range of 2, so distance cannot be what stops a blow
  // in this test.
  AddTree("swinger", R"({"variables": {"TargetObject": {"type": "object"},
      "AttackRange": {"type": "float", "value": 2}, "Stuned": {"type": "bool"}},
      "root": {"task": "Wait", "duration": 100}})");
  const auto controller = engine::animation::AnimatorController::FromJson(nlohmann::json::parse(R"({
      "parameters": [{"name": "Attack", "type": "trigger"}],
      "clips": [{"name": "Attack", "length": 1,
                 "events": [{"name": "OnEnemyAttack", "time": 0.45}]}],
      "layers": [{"name": "Base", "defaultState": "Idle",
                  "states": [{"name": "Idle"}, {"name": "Attack", "clip": "Attack"}],
                  "transitions": [
                    {"from": "Idle", "to": "Attack", "conditions": [{"parameter": "Attack"}]},
                    {"from": "Attack", "to": "Idle", "exitTime": 1}]}]})"),
                                                                          "Wolf");
  enum class Befalls { Nothing, Stun, Death };
  struct Case {
    const char* what;
    Befalls befalls;
    float boarHealth;
  };
  const Case cases[] = {
      {"the blow lands", Befalls::Nothing, 90},
      {"stunned mid-swing", Befalls::Stun, 100},
      {"killed mid-swing", Befalls::Death, 100},
  };
  for (const Case& c : cases) {
    engine::GameObject* wolf = Enemy("Wolf", GroupID::Wolves, {0, 0, 0}, "swinger");
    wolf->AddComponent<engine::animation::Animator>()->SetController(controller);
    wolf->AddComponent<EnemyMeleeAttack>()->attack = 10;
    engine::GameObject* boar = Enemy("Boar", GroupID::Boars, {0, 0, -1.5F});
    wolf->GetComponent<engine::behavior::BehaviorTree>()->GetTree().Variables().SetValue(
        "TargetObject", boar->Handle());
    // Set by hand, because the tree only waits and would never start the swing itself.
    wolf->GetComponent<engine::animation::Animator>()->SetTrigger("Attack");
    // The impact event sits at 0.45 s in a clip of 1 s. Stopping at 0.2 s puts the stun or the
    // death before it; the next 0.5 s reach about 0.7 s, past the event but short of the clip's
    // end.
    Seconds(0.2);  // the swing is under way
    // A stun of 2 s outlasts the rest of the swing, so it is still in force when the event comes.
    if (c.befalls == Befalls::Stun) RenewEffect<Stun>(*wolf).StartStun(2);
    if (c.befalls == Befalls::Death) wolf->GetComponent<EnemyHealth>()->SetHealth(0);
    Seconds(0.5);  // past its moment of impact
    EXPECT_EQ(boar->GetComponent<EnemyHealth>()->Health(), c.boarHealth) << c.what;
    scene->DestroyImmediate(wolf);
    // Each case needs a new boar as well, since the expected health counts from a full 100.
    scene->DestroyImmediate(boar);
  }
}

TEST_F(AttackTest, SoundsPlayOnlyWhatTheEnemyHas) {
  engine::GameObject* wolf = Enemy("Wolf", GroupID::Wolves, {0, 0, 0});
  auto* sound = wolf->AddComponent<EnemySound>();
  sound->enemySounds = {{EnemySoundID::Threat, "enemyThreat"}};
  // A sound the enemy has no entry for is skipped quietly and not counted as played.
  sound->PlaySound(EnemySoundID::BowRelease);
  EXPECT_EQ(sound->Played(), 0);
  sound->PlaySound(EnemySoundID::Threat);
  EXPECT_EQ(sound->Played(), 1);
}

}  // namespace
}  // namespace Keldara::Testing

namespace Keldara::Testing {
namespace {

TEST(EnemyHealthBarTest, PlacedOverTheHeadSmallerWithDistance) {
  Views::EnemyHealthView view;        // defaults: 40 m, scales 0.2 to 1
  const glm::quat ahead{1, 0, 0, 0};  // looking along -Z
  const glm::vec2 canvas{1920, 1080};
  struct Case {
    glm::vec3 pivot;
    bool visible;
    float scale;
  };
  // The scale falls evenly from 1 at the camera to 0.2 at 40 m: at 20 m it is 1 - 0.8 * 20 / 40 =
  // 0.6. At 40 m the bar still shows; at 40.5 m it is gone.
  const Case cases[] = {
      {{0, 0, -20}, true, 0.6F},  {{0, 0, -40}, true, 0.2F},
      {{0, 0, -40.5F}, false, 0}, {{0, 0, 10}, false, 0},  // behind the camera
      {{500, 0, -20}, false, 0},                           // far to the side: too far away
  };
  for (const Case& c : cases) {
    const BarPlacement p = PlaceBar(c.pivot, {0, 0, 0}, ahead, 60, canvas, view, 1);
    EXPECT_EQ(p.visible, c.visible) << c.pivot.x << " " << c.pivot.z;
    if (c.visible) {
      EXPECT_NEAR(p.scale, c.scale, 1e-4) << c.pivot.z;
    }
  }
  // Straight ahead is the canvas's centre; far off to the right is clamped to the padding.
  EXPECT_NEAR(glm::length(PlaceBar({0, 0, -10}, {0, 0, 0}, ahead, 60, canvas, view, 1).position), 0,
              1e-3);
  // About 31.6 m away, so still within the distance limit, but off the side of the view: the bar
  // is held at the edge and not hidden.
  const BarPlacement right = PlaceBar({30, 0, -10}, {0, 0, 0}, ahead, 60, canvas, view, 1);
  // Positions count from the canvas's centre. The padding is 0.065 of the width, so the limit is
  // 0.935 * 1920 = 1795.2 from the left, or 835.2 right of the centre.
  EXPECT_NEAR(right.position.x, (1 - 0.065F) * 1920 - 960, 1e-2);
}

}  // namespace
}  // namespace Keldara::Testing
