/*
 * Checks how rigid bodies move: falling and resting, kinematic motion, forces, teleports,
 * disabling, compound objects, layers and concave shapes. Tests build bodies above a shared ground
 * box, run a fixed number of 0.02 s steps and compare positions or velocities with values worked
 * out by hand. Changes to a transform or a body are made between steps, and where motion is
 * expected the next step shows their effect.
 */
#include "engine/physics/height_field_collider.h"
#include "physics_fixture.h"

namespace physics_test {
namespace {

using engine::physics::ForceMode;

class Bodies : public PhysicsFixture {
 protected:
  Bodies() { Box("Ground", {0, -0.5F, 0}, {20, 1, 20}); }  // top face at y = 0

  // Adds the collider before the body. The box is 1 m wide, so a crate at rest has its centre at y
  // = 0.5.
  RigidBody* Crate(const glm::vec3& position) {
    auto* box = Box("Crate", position);
    return box->Object().AddComponent<RigidBody>();
  }
  static float Y(const RigidBody* body) { return body->Object().GetTransform().Position().y; }
};

TEST_F(Bodies, ABodyFallsWithGravityThenRestsOnTheGround) {
  RigidBody* crate = Crate({0, 5, 0});
  EXPECT_TRUE(crate->IsSimulated());
  // After 25 steps the fall is about 1.28 m, so the crate is near y = 3.72 and has not met the
  // ground yet.
  Steps(25);
  // Semi-implicit steps of 0.02 s: y = 5 - g dt^2 n (n + 1) / 2 after n steps.
  EXPECT_NEAR(Y(crate), 5.0F - 9.81F * 0.0004F * 25 * 26 / 2, 0.02F);
  EXPECT_LT(crate->Velocity().y, -4.0F);
  Steps(150);
  EXPECT_NEAR(Y(crate), 0.5F, 0.03F);
  EXPECT_NEAR(glm::length(crate->Velocity()), 0.0F, 0.05F);
  // Coming to rest and falling asleep are checked apart: the body gets 3 s to settle and another 3
  // s to go to sleep.
  Steps(150);
  EXPECT_TRUE(crate->IsSleeping());
  EXPECT_NEAR(Y(crate), 0.5F, 0.03F);
  // A ray finds the body where its object is.
  const auto hit = world.Raycast({0, 10, 0}, {0, -1, 0}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->rigidBody, crate);
  // The ray meets the top of the crate, 0.5 above its centre at 0.5.
  EXPECT_NEAR(hit->point.y, 1.0F, 0.03F);
}

TEST_F(Bodies, KinematicAndGravityFreeBodiesKeepTheirCourse) {
  RigidBody* lift = Crate({-5, 3, 0});
  lift->SetKinematic(true);
  RigidBody* dart = Crate({5, 3, 0});
  dart->SetUseGravity(false);
  dart->SetVelocity({0, 0, -2});
  // Fifty steps make 1 s, so the dart at 2 m/s ends at z = -2.
  Steps(50);
  EXPECT_FALSE(lift->IsSimulated());
  EXPECT_NEAR(Y(lift), 3.0F, 1e-5F);
  EXPECT_NEAR(Y(dart), 3.0F, 1e-4F);
  EXPECT_NEAR(dart->Object().GetTransform().Position().z, -2.0F, 0.01F);
  // Moving the kinematic body moves its collider for queries after the next step.
  lift->MovePosition({-5, 6, 0});
  Steps(1);
  ASSERT_TRUE(world.Raycast({-5, 10, 0}, {0, -1, 0}, 20));
  // The top face is half a box above the new centre: 6 + 0.5 = 6.5.
  EXPECT_NEAR(world.Raycast({-5, 10, 0}, {0, -1, 0}, 20)->point.y, 6.5F, 1e-3F);
}

TEST_F(Bodies, ImpulsesAndVelocityChangesFollowTheMass) {
  RigidBody* heavy = Crate({-5, 3, 0});
  heavy->SetUseGravity(false);
  heavy->SetMass(4);
  heavy->AddForce({8, 0, 0}, ForceMode::Impulse);
  // An impulse is divided by the mass, 8 / 4 = 2 m/s, and shows in the velocity before any step.
  EXPECT_NEAR(heavy->Velocity().x, 2.0F, 1e-4F);
  // A velocity change ignores the mass: it adds the full 1 m/s, not a quarter of it.
  heavy->AddForce({1, 0, 0}, ForceMode::VelocityChange);
  EXPECT_NEAR(heavy->Velocity().x, 3.0F, 1e-4F);
  // A force of 40 N on 4 kg for one step of 0.02 s adds 0.2 m/s.
  heavy->AddForce({0, 0, 40});
  Steps(1);
  EXPECT_NEAR(heavy->Velocity().z, 0.2F, 1e-3F);
  Steps(1);
  EXPECT_NEAR(heavy->Velocity().z, 0.2F, 1e-3F);  // forces last one step
}

TEST_F(Bodies, MovingTheObjectTeleportsTheBodyAndKeepsItsVelocity) {
  RigidBody* crate = Crate({0, 5, 0});
  Steps(10);
  const float speed = crate->Velocity().y;
  crate->Object().GetTransform().SetPosition({8, 20, 0});
  Steps(1);
  EXPECT_NEAR(crate->Object().GetTransform().Position().x, 8.0F, 1e-4F);
  // The step starts from the new place with the old speed, adds one step of gravity and then
  // moves. After ten steps of falling the speed is about -1.96, so y ends near 19.96.
  EXPECT_NEAR(Y(crate), 20.0F + (speed - 9.81F * 0.02F) * 0.02F, 1e-3F);
}

TEST_F(Bodies, ADisabledBodyLeavesItsColliderStaticAndResumesWithItsVelocity) {
  RigidBody* crate = Crate({0, 5, 0});
  Steps(10);
  const float speed = crate->Velocity().y;
  crate->SetEnabled(false);
  // While disabled the body lets go of its collider, which stays in the world on its own.
  EXPECT_EQ(crate->GetCollider(), nullptr);
  const float held = Y(crate);
  Steps(20);
  EXPECT_FLOAT_EQ(Y(crate), held);
  EXPECT_TRUE(world.Raycast({0, 10, 0}, {0, -1, 0}, 20));  // still there, as scenery
  crate->SetEnabled(true);
  // The speed from before the pause is back, and the 20 steps in between added no gravity to it.
  EXPECT_NEAR(crate->Velocity().y, speed, 1e-4F);
  Steps(1);
  EXPECT_LT(Y(crate), held);
}

TEST_F(Bodies, ABodyMovesItsFirstSolidColliderAndNeverHitsItsOwnParts) {
  GameObject* cart = Object("Cart", {0, 3, 0});
  auto* sensor = cart->AddComponent<SphereCollider>();
  // Makes the first collider on the cart a trigger, so the body has to pass over it and take the
  // hull.
  sensor->SetTrigger(true);
  auto* hull = cart->AddComponent<BoxCollider>();
  GameObject* wheel = scene->CreateObject("Wheel", cart);
  wheel->GetTransform().SetLocalPosition({0, -0.6F, 0});  // overlaps the hull
  wheel->AddComponent<SphereCollider>()->SetRadius(0.3F);
  auto* body = cart->AddComponent<RigidBody>();
  EXPECT_EQ(body->GetCollider(), hull);
  // The wheel has no body of its own, so its collider belongs to the one on its parent.
  EXPECT_EQ(wheel->GetComponent<Collider>()->AttachedRigidBody(), body);
  // A collision between hull and wheel would push the cart off course; free fall for ten steps is
  // about 0.22 m, straight down.
  Steps(10);
  // Free fall, undisturbed by the overlapping wheel.
  EXPECT_NEAR(cart->GetTransform().Position().y, 3.0F - 9.81F * 0.0004F * 10 * 11 / 2, 0.01F);
  EXPECT_NEAR(cart->GetTransform().Position().x, 0.0F, 1e-4F);
}

TEST_F(Bodies, LayersThatDoNotCollidePassThroughEachOther) {
  RigidBody* ghost = Crate({0, 2, 0});
  ghost->Object().SetLayer(9);
  world.SetLayerCollision(9, 0, false);
  // Set as (9, 0) and asked as (0, 9), so the order of the two layers must not matter.
  EXPECT_FALSE(world.LayersCollide(0, 9));
  // In 1.2 s a free crate falls about 7 m, while the ground would have stopped it at y = 0.5.
  Steps(60);
  EXPECT_LT(Y(ghost), -2.0F);
}

TEST_F(Bodies, AConcaveColliderCannotBeSimulatedAndMovesAsKinematic) {
  GameObject* slab = Object("Slab", {4, 3, 0});
  auto* mesh = slab->AddComponent<engine::physics::HeightFieldCollider>();
  // A flat grid of one cell, enough to make a height field.
  mesh->SetHeights({0, 0, 0, 0}, 2, 2, 1.0F);
  auto* body = slab->AddComponent<RigidBody>();
  EXPECT_FALSE(body->IsSimulated());
  // The change to kinematic is not silent: it leaves a warning in the engine's log.
  EXPECT_TRUE(engine.GetLog().HasContaining(engine::LogLevel::Warning, "moves as kinematic"));
  Steps(10);
  EXPECT_FLOAT_EQ(slab->GetTransform().Position().y, 3.0F);
}

}  // namespace
}  // namespace physics_test
