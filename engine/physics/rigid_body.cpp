/*
 * Keeps a component's settings and velocities in members and passes them to the Bullet body of the
 * entry it drives. Setters store the value first, so it holds while there is no entry. Enabling
 * finds the engine's world and joins it; disabling or destruction leaves it. Velocity reads prefer
 * Bullet to the members, while forces and velocity writes reach Bullet only for a dynamic entry.
 */
#include "engine/physics/rigid_body.h"

#include <algorithm>
#include <utility>

#include "engine/core/engine.h"
#include "engine/physics/world_impl.h"

namespace engine::physics {

namespace {
// Null with no entry and for static or kinematic ones, so one test tells callers whether forces
// can act.
btRigidBody* Simulated(ColliderEntry* entry) {
  return entry && entry->kind == BodyKind::Dynamic ? entry->object.get() : nullptr;
}
}  // namespace

RigidBody::~RigidBody() {
  if (world_) world_->impl_->RemoveBody(*this, false);
}

void RigidBody::OnEnabled() {
  world_ = PhysicsWorld::Find(GetEngine());
  if (!world_) {
    GetEngine().GetLog().Error("RigidBody on \"" + Object().Path() +
                               "\" has no physics world to join");
    return;
  }
  world_->impl_->AddBody(*this);
}

void RigidBody::OnDisabled() {
  // Cleared before the removal, so the destructor finds no world and does not remove the body a
  // second time.
  PhysicsWorld* world = std::exchange(world_, nullptr);
  if (world) world->impl_->RemoveBody(*this, true);
}

void RigidBody::PushSettings() {
  if (world_ && entry_) world_->impl_->ApplyBodySettings(*entry_);
}

void RigidBody::SetMass(float mass) {
  // Zero and negative masses become 0.001, which keeps the division in AddForce finite.
  mass_ = std::max(mass, 0.001F);
  PushSettings();
}

void RigidBody::SetKinematic(bool kinematic) {
  if (kinematic_ == kinematic) return;
  kinematic_ = kinematic;
  if (world_) world_->impl_->RebuildBody(*this);
}

void RigidBody::SetUseGravity(bool use) {
  useGravity_ = use;
  PushSettings();
}

void RigidBody::SetDrag(float drag) {
  drag_ = std::clamp(drag, 0.0F, 1.0F);
  PushSettings();
}

void RigidBody::SetAngularDrag(float drag) {
  angularDrag_ = std::clamp(drag, 0.0F, 1.0F);
  PushSettings();
}

void RigidBody::SetFreezeRotation(bool freeze) {
  freezeRotation_ = freeze;
  PushSettings();
}

glm::vec3 RigidBody::Velocity() const {
  return entry_ && entry_->kind != BodyKind::Static ? ToGlm(entry_->object->getLinearVelocity())
                                                    : velocity_;
}

void RigidBody::SetVelocity(const glm::vec3& velocity) {
  velocity_ = velocity;
  if (btRigidBody* b = Simulated(entry_)) {
    b->setLinearVelocity(ToBt(velocity));
    // Bullet does not move a sleeping body, and setting its velocity does not wake it.
    b->activate(true);
  }
}

glm::vec3 RigidBody::AngularVelocity() const {
  return entry_ && entry_->kind != BodyKind::Static ? ToGlm(entry_->object->getAngularVelocity())
                                                    : angularVelocity_;
}

void RigidBody::SetAngularVelocity(const glm::vec3& velocity) {
  angularVelocity_ = velocity;
  if (btRigidBody* b = Simulated(entry_)) {
    b->setAngularVelocity(ToBt(velocity));
    b->activate(true);
  }
}

void RigidBody::AddForce(const glm::vec3& force, ForceMode mode) {
  btRigidBody* b = Simulated(entry_);
  if (!b) {
    // Force and Acceleration need a step's duration to become velocity, so they are dropped here.
    // An impulse of 6 on a mass of 2 adds 3.
    if (mode == ForceMode::Impulse) velocity_ += force / mass_;
    if (mode == ForceMode::VelocityChange) velocity_ += force;
    return;
  }
  switch (mode) {
    case ForceMode::Force:
      b->applyCentralForce(ToBt(force));
      break;
    case ForceMode::Acceleration:
      // Bullet divides by the mass when it steps, so this cancels it: 3 on a mass of 2 applies 6
      // and accelerates at 3.
      b->applyCentralForce(ToBt(force * mass_));
      break;
    case ForceMode::Impulse:
      b->applyCentralImpulse(ToBt(force));
      break;
    case ForceMode::VelocityChange:
      b->setLinearVelocity(b->getLinearVelocity() + ToBt(force));
      break;
  }
  b->activate(true);
}

void RigidBody::AddTorque(const glm::vec3& torque, ForceMode mode) {
  btRigidBody* b = Simulated(entry_);
  if (!b) {
    // Turning an angular impulse into velocity takes the inertia, which the Bullet body holds, so
    // only a velocity change is kept.
    if (mode == ForceMode::VelocityChange) angularVelocity_ += torque;
    return;
  }
  switch (mode) {
    case ForceMode::Force:
      b->applyTorque(ToBt(torque));
      break;
    case ForceMode::Acceleration:
      b->applyTorque(b->getInvInertiaTensorWorld().inverse() * ToBt(torque));
      break;
    case ForceMode::Impulse:
      b->applyTorqueImpulse(ToBt(torque));
      break;
    case ForceMode::VelocityChange:
      b->setAngularVelocity(b->getAngularVelocity() + ToBt(torque));
      break;
  }
  b->activate(true);
}

void RigidBody::MovePosition(const glm::vec3& position) {
  // Only the transform changes here; the physics world takes the new position at its next step or
  // SyncTransforms.
  GetTransform().SetPosition(position);
}

bool RigidBody::IsSleeping() const {
  const btRigidBody* b = Simulated(entry_);
  return b && !b->isActive();
}

void RigidBody::WakeUp() {
  if (btRigidBody* b = Simulated(entry_)) b->activate(true);
}

Collider* RigidBody::GetCollider() const {
  return entry_ ? entry_->collider : nullptr;
}

bool RigidBody::IsSimulated() const {
  return Simulated(entry_) != nullptr;
}

}  // namespace engine::physics
