// The capsule controller on real physics: falls and landings, jumps, slopes, steps, walls and
// teleports.

#include <cmath>

#include "character_fixture.h"

namespace character_test {
namespace {

using engine::character::JumpAbility;
using engine::physics::HeightFieldCollider;

// Height in metres of the feet above the floor at the start, which is also the fall the landing
// must report.
struct Drop {
  float height;
};
class LandingTest : public CharacterFixture, public ::testing::WithParamInterface<Drop> {};

TEST_P(LandingTest, ReportsTheHeightFallenOnceOnLanding) {
  Floor();
  const float h = GetParam().height;
  CharacterLocomotion* c = Character({0, h, 0});
  // After 0.06 s the character has sunk by only a few centimetres, so even the 0.5 m drop is still
  // in the air.
  Steps(3);
  EXPECT_FALSE(c->IsGrounded());
  EXPECT_GT(c->FallHeight(), 0.0F);  // tracked while still in the air
  ASSERT_TRUE(StepsUntilGrounded(*c));
  ASSERT_EQ(landings.size(), 1U);
  // The reported height is that of the whole fall, including the steps before the first check.
  EXPECT_NEAR(landings[0], h, 0.05F);
  EXPECT_NEAR(c->FeetPosition().y, 0.0F, 0.05F);
  EXPECT_EQ(c->FallHeight(), 0.0F);
  Steps(50);  // standing: no more landings, no sinking
  EXPECT_EQ(landings.size(), 1U);
  EXPECT_TRUE(c->IsGrounded());
  EXPECT_NEAR(c->FeetPosition().y, 0.0F, 0.05F);
}

INSTANTIATE_TEST_SUITE_P(Heights, LandingTest,
                         ::testing::Values(Drop{0.5F}, Drop{2}, Drop{6}, Drop{25}));

// The force acts as the take-off speed in m/s, as the expected height in the test shows.
struct Jump {
  float force;
};
class JumpTest : public CharacterFixture, public ::testing::WithParamInterface<Jump> {};

TEST_P(JumpTest, RisesAsHighAsTheForceCarriesAndLandsFromTheTop) {
  Floor();
  CharacterLocomotion* c = Character({0, 0.05F, 0});
  auto* jump = c->AddAbility<JumpAbility>();
  jump->SetForce(GetParam().force);
  ASSERT_TRUE(StepsUntilGrounded(*c));
  // The character starts 5 cm up and so lands once before the jump. That landing is cleared, or
  // the loop below would end at once.
  Steps(5);
  landings.clear();

  ASSERT_TRUE(c->TryStartAbility(0));
  EXPECT_FALSE(c->TryStartAbility(0)) << "a second jump while the first is on";
  float top = 0;
  // Runs until the jump's own landing is reported, or gives up after 6 s.
  for (int i = 0; i < 300 && landings.empty(); ++i) {
    Steps(1);
    top = std::max(top, c->FeetPosition().y);
    // 0.12 s after take-off even the weakest jump is still in the air.
    if (i == 5) {
      EXPECT_FALSE(c->IsGrounded());
      EXPECT_TRUE(jump->IsActive());
    }
  }
  const float g = -world.Gravity().y;
  // The height at which the take-off speed is used up, v * v / 2g. With g at 9.81, a force of 5
  // gives 25 / 19.62 = 1.27 m.
  const float expected = GetParam().force * GetParam().force / (2 * g);
  EXPECT_NEAR(top, expected, 0.1F);
  ASSERT_EQ(landings.size(), 1U);
  // The fall is counted from the top of the jump, not from where it began, although the feet land
  // at the starting height.
  EXPECT_NEAR(landings[0], top, 0.05F);
  EXPECT_FALSE(jump->IsActive()) << "the jump ends with the landing";
  EXPECT_TRUE(c->TryStartAbility(0)) << "and may start again";
}

INSTANTIATE_TEST_SUITE_P(Forces, JumpTest, ::testing::Values(Jump{3}, Jump{5}, Jump{8}));

TEST_F(CharacterFixture, JumpIsRefusedInTheAirAndUnderALowCeiling) {
  Floor();
  CharacterLocomotion* c = Character({0, 3, 0});
  c->AddAbility<JumpAbility>()->SetForce(6);
  // Two steps after starting 3 m up there is no ground under the feet, so the start must be
  // refused.
  Steps(2);
  EXPECT_FALSE(c->TryStartAbility(0));

  ASSERT_TRUE(StepsUntilGrounded(*c));
  Box("Ceiling", {0, 2.3F, 0}, {4, 0.2F, 4});  // 0.4 m above the head
  // Makes the new ceiling known to the physics before the jump is asked for.
  world.SyncTransforms();
  // The jump does begin here. With g at 9.81 a force of 6 would carry the feet about 1.8 m up, so
  // the bound of 0.45 m holds only if the ceiling stops the head.
  ASSERT_TRUE(c->TryStartAbility(0));
  float top = 0;
  for (int i = 0; i < 100; ++i) {
    Steps(1);
    top = std::max(top, c->FeetPosition().y);
  }
  EXPECT_LT(top, 0.45F) << "the head stops at the ceiling";
  EXPECT_TRUE(c->IsGrounded());
}

// A height field along +X: flat up to x = 4, then rising at `degrees`.
HeightFieldCollider* Ramp(engine::Scene& scene, float degrees) {
  // 81 columns of 0.5 m make a ramp 40 m long, and 21 rows make it 10 m wide, centred on z = 0.
  // The bend at x = 4 falls exactly on column 8, so no cell rounds it off.
  constexpr int kColumns = 81;
  constexpr int kRows = 21;
  constexpr float kCell = 0.5F;
  std::vector<float> heights;
  for (int z = 0; z < kRows; ++z) {
    for (int x = 0; x < kColumns; ++x) {
      const float along = std::max(0.0F, x * kCell - 4);
      heights.push_back(along * std::tan(glm::radians(degrees)));
    }
  }
  auto* ramp = scene.CreateObject("Ramp")->AddComponent<HeightFieldCollider>();
  ramp->SetHeights(std::move(heights), kColumns, kRows, kCell, {0, -5});
  return ramp;
}

float RampHeight(float x, float degrees) {
  // The same formula that fills the height field, kept apart so that a test can ask for the ground
  // at any x. The two must change together.
  return std::max(0.0F, x - 4) * std::tan(glm::radians(degrees));
}

TEST_F(CharacterFixture, WalksUpAndDownAWalkableSlopeOnTheGround) {
  constexpr float kSlope = 25;
  Ramp(*scene, kSlope);
  CharacterLocomotion* c = Character({1, 0.1F, 0});
  c->SetYaw(90);  // facing +X
  ASSERT_TRUE(StepsUntilGrounded(*c));
  c->SetMoveInput({0, 1});
  int airborne = 0;
  for (int i = 0; i < 150; ++i) {  // 3 s at 4 m/s: well up the slope
    Steps(1);
    // The first steps are left out while the character gets moving.
    if (i > 10) {
      airborne += c->IsGrounded() ? 0 : 1;
      // On a slope the round bottom touches uphill of the feet, which float a little above
      // the ground right under them: r (1 / cos a - 1) plus the skin.
      const float ground = RampHeight(c->FeetPosition().x, kSlope);
      // For the radius of 0.4 m at 25 degrees, 1 / cos is 1.103, so the feet float about 4 cm up
      // before the skin is added.
      const float lift = c->Radius() * (1 / std::cos(glm::radians(kSlope)) - 1) + c->skinWidth;
      EXPECT_GE(c->FeetPosition().y, ground - 0.01F) << "at x = " << c->FeetPosition().x;
      EXPECT_LE(c->FeetPosition().y, ground + lift + 0.01F) << "at x = " << c->FeetPosition().x;
    }
  }
  // The climb must not lose the ground for a single step; small hops would show up as airborne
  // steps.
  EXPECT_EQ(airborne, 0);
  EXPECT_GT(c->FeetPosition().x, 11.0F);
  EXPECT_TRUE(c->IsMoving());

  c->SetYaw(-90);  // back down: the ground is followed, not fallen from
  landings.clear();
  for (int i = 0; i < 100; ++i) {
    Steps(1);
    EXPECT_TRUE(c->IsGrounded()) << "step " << i << " at x = " << c->FeetPosition().x;
  }
  // Had the character left the slope and dropped back onto it, a landing would have been reported.
  EXPECT_TRUE(landings.empty());
  c->SetMoveInput({0, 0});
  Steps(20);
  EXPECT_FALSE(c->IsMoving());
}

TEST_F(CharacterFixture, CannotClimbASlopeSteeperThanTheLimitAndSlidesBack) {
  constexpr float kSlope = 60;
  Ramp(*scene, kSlope);
  CharacterLocomotion* c = Character({1, 0.1F, 0});
  c->SetYaw(90);
  ASSERT_TRUE(StepsUntilGrounded(*c));
  c->SetMoveInput({0, 1});
  float highest = 0;
  for (int i = 0; i < 150; ++i) {
    Steps(1);
    highest = std::max(highest, c->FeetPosition().y);
  }
  // On the slope 3 s of walking would lead metres up; the bound leaves room for one step height
  // and a little of the round bottom riding up the foot of the slope.
  EXPECT_LT(highest, c->stepHeight + 0.3F);
  c->SetMoveInput({0, 0});
  // With no input for 2 s, whatever height was gained must be lost again by sliding.
  Steps(100);
  EXPECT_LT(c->FeetPosition().y, 0.1F) << "slid back to the flat";
  EXPECT_TRUE(c->IsGrounded());
}

// A ledge's height, whether it is climbed, and the character's layer, by default the player layer
// 8.
struct Obstacle {
  float height;
  bool climbed;
  int layer = 8;
};
class StepTest : public CharacterFixture, public ::testing::WithParamInterface<Obstacle> {};

TEST_P(StepTest, StepsOntoLowLedgesAndStopsAtHigherOnes) {
  Floor();
  const float h = GetParam().height;
  // Centred at half its height, the box stands on the floor and has its top at h.
  Box("Ledge", {6, h / 2, 0}, {4, h, 6});  // from x = 4 to 8
  // On the default layer, its queries meet its own capsule too, which changes nothing.
  CharacterLocomotion* c = Character({0, 0.05F, 0}, "Player", GetParam().layer);
  c->SetYaw(90);
  ASSERT_TRUE(StepsUntilGrounded(*c));
  c->SetMoveInput({0, 1});
  Steps(60);  // 1.2 s at 4 m/s: 4.8 m if nothing stops it
  if (GetParam().climbed) {
    EXPECT_NEAR(c->FeetPosition().y, h, 0.05F);
    // Past the edge at x = 4, so the character is on the ledge and not merely lifted beside it.
    EXPECT_GT(c->FeetPosition().x, 4.2F);
    EXPECT_TRUE(c->IsGrounded());
  } else {
    EXPECT_NEAR(c->FeetPosition().y, 0.0F, 0.05F);
    // The capsule touches the ledge's face with its centre one radius before it, at 4 - 0.4 = 3.6.
    // The lower bound shows that it did walk up to the ledge.
    EXPECT_LT(c->FeetPosition().x, 4 - c->Radius() + 0.03F);
    EXPECT_GT(c->FeetPosition().x, 3.4F);
    EXPECT_FALSE(c->IsMoving()) << "pressed against the wall";
  }
}

// Heights on either side of the step limit; the last two repeat a climb and a stop with the
// character on layer 0.
INSTANTIATE_TEST_SUITE_P(Ledges, StepTest,
                         ::testing::Values(Obstacle{0.15F, true}, Obstacle{0.3F, true},
                                           Obstacle{0.6F, false}, Obstacle{2, false},
                                           Obstacle{0.3F, true, 0}, Obstacle{0.6F, false, 0}));

TEST_F(CharacterFixture, SlidesAlongAWallItWalksIntoAtAnAngle) {
  Floor();
  Box("Wall", {0, 1, -3}, {20, 2, 0.5F});  // across -Z, 2.75 m ahead
  CharacterLocomotion* c = Character({0, 0.05F, 0});
  c->SetYaw(30);  // mostly towards the wall, a little to +X
  ASSERT_TRUE(StepsUntilGrounded(*c));
  c->SetMoveInput({0, 1});
  Steps(100);
  // The near face of the wall is at -3 + 0.25 = -2.75, so the centre has to stay one radius before
  // it, near -2.35, with 3 cm of slack.
  EXPECT_GT(c->FeetPosition().z, -3 + 0.25F + c->Radius() - 0.03F) << "not into the wall";
  // At yaw 30 half of the speed points along the wall (sin 30 = 0.5): about 4 m in 2 s at 4 m/s,
  // of which 2.5 m must be left.
  EXPECT_GT(c->FeetPosition().x, 2.5F) << "kept going along it";
}

TEST_F(CharacterFixture, TeleportPlacesAndTurnsAndCountsTheFallAnew) {
  Floor();
  CharacterLocomotion* c = Character({0, 30, 0});
  Steps(60);  // 1.2 s: falling fast from 30 m
  ASSERT_FALSE(c->IsGrounded());
  // With g at 9.81, 1.2 s of falling make about 7 m. This history must be there for the teleport
  // to wipe out.
  ASSERT_GT(c->FallHeight(), 5.0F);

  // A turn of -90 degrees about +Y is yaw +90: yaw grows to the right, while the rotation angle
  // grows to the left. Either way the character ends up facing +X.
  c->Teleport({5, 2, -4}, glm::angleAxis(glm::radians(-90.0F), glm::vec3(0, 1, 0)));
  EXPECT_EQ(c->FeetPosition(), glm::vec3(5, 2, -4));
  EXPECT_NEAR(c->Yaw(), 90.0F, 1e-3F);
  EXPECT_NEAR(c->GetTransform().Forward().x, 1.0F, 1e-4F);
  EXPECT_EQ(c->Velocity(), glm::vec3(0.0F));
  EXPECT_EQ(c->FallHeight(), 0.0F);

  ASSERT_TRUE(StepsUntilGrounded(*c));
  ASSERT_EQ(landings.size(), 1U);
  // The fall is counted from the new height of 2 m above the floor.
  EXPECT_NEAR(landings[0], 2.0F, 0.05F) << "the fall before the teleport does not count";
  EXPECT_NEAR(c->FeetPosition().x, 5.0F, 1e-3F);
  EXPECT_NEAR(c->FeetPosition().z, -4.0F, 1e-3F);
}

TEST_F(CharacterFixture, NonFiniteInputIsIgnored) {
  Floor();
  CharacterLocomotion* c = Character({0, 0.05F, 0});
  ASSERT_TRUE(StepsUntilGrounded(*c));
  // Each of the three calls gets a value that is not finite. If one were taken over, it would
  // spread through the movement into the position, which the checks after ten steps would show.
  c->SetMoveInput({std::nanf(""), 1});
  c->SetYaw(std::numeric_limits<float>::infinity());
  c->Teleport({std::nanf(""), 0, 0});
  Steps(10);
  EXPECT_TRUE(std::isfinite(c->FeetPosition().x));
  EXPECT_NEAR(c->FeetPosition().x, 0.0F, 1e-4F);
  EXPECT_TRUE(engine.GetLog().HasContaining(engine::LogLevel::Warning, "not finite"));
}

}  // namespace
}  // namespace character_test
