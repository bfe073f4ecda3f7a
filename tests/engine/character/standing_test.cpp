// A character standing still skips its steps while nothing around it changes; every change
// that a full step would answer to must still be answered on the next step. And a character
// that a navigation agent moves only follows the ground.

#include <functional>
#include <ostream>

#include "character_fixture.h"

namespace character_test {
namespace {

using engine::character::SwimAbility;
using engine::physics::RigidBody;

TEST_F(CharacterFixture, StandingStillOnAFloorRestsAndWakesForInputAndTeleports) {
  Floor();
  CharacterLocomotion* c = Character({0, 0.05F, 0});
  ASSERT_TRUE(StepsUntilGrounded(*c));
  Steps(10);
  EXPECT_TRUE(c->IsAtRest());
  const glm::vec3 resting = c->FeetPosition();
  Steps(50);
  EXPECT_TRUE(c->IsAtRest());
  EXPECT_EQ(c->FeetPosition(), resting);
  EXPECT_TRUE(c->IsGrounded());

  c->SetMoveInput({0, 1});
  Steps(10);
  EXPECT_FALSE(c->IsAtRest());
  EXPECT_TRUE(c->IsMoving());
  EXPECT_LT(c->FeetPosition().z, resting.z - 0.3F);  // walked forward, along -Z

  c->SetMoveInput({0, 0});
  Steps(30);
  EXPECT_TRUE(c->IsAtRest());
  c->Teleport({5, 3, 5});
  Steps(1);
  EXPECT_FALSE(c->IsAtRest());
  EXPECT_FALSE(c->IsGrounded());
  EXPECT_TRUE(StepsUntilGrounded(*c));
}

class StandingChangeTest;

// What happens to the ground or around a resting character, and what it must do next.
struct Change {
  const char* name;
  std::function<void(StandingChangeTest&, BoxCollider& platform)> apply;
  std::function<void(const CharacterLocomotion&)> expect;
};

void PrintTo(const Change& change, std::ostream* os) {
  *os << change.name;
}

class StandingChangeTest : public CharacterFixture, public ::testing::WithParamInterface<Change> {
 public:
  engine::Scene& Scene() { return *scene; }
  // A kinematic crate put where it overlaps the character's capsule from the side.
  void DropCrate() {
    Box("Crate", {0.5F, 1.6F, 0}, {0.6F, 1, 0.6F})
        ->Object()
        .AddComponent<RigidBody>()
        ->SetKinematic(true);
  }
};

TEST_P(StandingChangeTest, TheNextStepsAnswerTheChange) {
  // A platform 1 m up in the middle of a floor: the character stands on the platform.
  Floor();
  BoxCollider* platform = Box("Platform", {0, 0.5F, 0}, {2, 1, 2});
  CharacterLocomotion* c = Character({0, 1.05F, 0});
  ASSERT_TRUE(StepsUntilGrounded(*c));
  Steps(20);
  ASSERT_TRUE(c->IsAtRest());
  ASSERT_NEAR(c->FeetPosition().y, 1.0F, 0.05F);
  GetParam().apply(*this, *platform);
  // A moved transform reaches the world after the step it was made in (the character's
  // step then sees the world as before, rested or not); the step after answers it.
  Steps(2);
  EXPECT_FALSE(c->IsAtRest()) << GetParam().name;
  Steps(60);
  GetParam().expect(*c);
}

void OnTheFloor(const CharacterLocomotion& c) {
  EXPECT_TRUE(c.IsGrounded());
  EXPECT_NEAR(c.FeetPosition().y, 0.0F, 0.05F);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, StandingChangeTest,
    ::testing::Values(
        Change{"the platform sinks a little: the character follows it down",
               [](StandingChangeTest&, BoxCollider& p) {
                 p.GetTransform().SetPosition({0, 0.4F, 0});
               },
               [](const CharacterLocomotion& c) {
                 EXPECT_TRUE(c.IsGrounded());
                 EXPECT_NEAR(c.FeetPosition().y, 0.9F, 0.05F);
               }},
        Change{"the platform rises a little: the character is lifted",
               [](StandingChangeTest&, BoxCollider& p) {
                 p.GetTransform().SetPosition({0, 0.6F, 0});
               },
               [](const CharacterLocomotion& c) {
                 EXPECT_TRUE(c.IsGrounded());
                 EXPECT_NEAR(c.FeetPosition().y, 1.1F, 0.05F);
               }},
        Change{"the platform drops away: the character falls to the floor",
               [](StandingChangeTest&, BoxCollider& p) {
                 p.GetTransform().SetPosition({0, -5, 0});
               },
               OnTheFloor},
        Change{"the platform slides far away in one step: the character falls",
               [](StandingChangeTest&, BoxCollider& p) {
                 p.GetTransform().SetPosition({20, 0.5F, 0});
               },
               OnTheFloor},
        Change{"the platform is switched off",
               [](StandingChangeTest&, BoxCollider& p) { p.Object().SetActive(false); },
               OnTheFloor},
        Change{"the platform is destroyed",
               [](StandingChangeTest& t, BoxCollider& p) { t.Scene().Destroy(&p.Object()); },
               OnTheFloor},
        Change{"a crate is dropped onto the character's place: it is pushed aside",
               [](StandingChangeTest& t, BoxCollider&) { t.DropCrate(); },
               [](const CharacterLocomotion& c) { EXPECT_LT(c.FeetPosition().x, -0.15F); }}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(CharacterFixture, WaterRisingAroundARestingCharacterStartsTheSwim) {
  Floor();
  CharacterLocomotion* c = Character({0, 0.05F, 0});
  auto* swim = c->AddAbility<SwimAbility>();
  ASSERT_TRUE(StepsUntilGrounded(*c));
  Steps(20);
  ASSERT_TRUE(c->IsAtRest());
  BoxCollider* water = Box("Water", {0, -5, 0}, {20, 4, 20}, 4);
  water->SetTrigger(true);
  Steps(5);
  EXPECT_TRUE(c->IsAtRest()) << "water far below changes nothing";
  water->GetTransform().SetPosition({0, 0.5F, 0});  // its top 2.5 m above the feet
  Steps(3);
  EXPECT_TRUE(c->IsAbilityActive(0)) << swim->TypeName();
}

TEST_F(CharacterFixture, ACharacterAnAgentMovesFollowsTheGroundOnly) {
  Floor(0, 10);  // from -5 to 5
  CharacterLocomotion* c = Character({0, 0, 0}, "Enemy", 0);
  c->followsAgent = true;
  Steps(1);
  EXPECT_TRUE(c->IsGrounded());
  // The agent walks it at 3 m/s along +X; then puts it off the floor's edge and back.
  const float dt = engine::Time::kFixedDeltaTime;
  for (int i = 0; i < 50; ++i) {
    c->GetTransform().SetPosition(c->FeetPosition() + glm::vec3(3 * dt, 0, 0));
    Steps(1);
  }
  EXPECT_TRUE(c->IsGrounded());
  EXPECT_TRUE(c->IsMoving());
  EXPECT_NEAR(c->Velocity().x, 3.0F, 0.01F);
  EXPECT_NEAR(c->FeetPosition().x, 3.0F, 0.01F);
  c->GetTransform().SetPosition({7, -1, 0});  // off the edge, a metre down
  Steps(1);
  EXPECT_FALSE(c->IsGrounded());
  EXPECT_NEAR(c->FeetPosition().y, -1.0F, 1e-4F) << "the agent's place is kept";
  landings.clear();
  c->GetTransform().SetPosition({4, 0, 0});
  Steps(1);
  EXPECT_TRUE(c->IsGrounded());
  EXPECT_EQ(landings.size(), 1U);
}

}  // namespace
}  // namespace character_test
