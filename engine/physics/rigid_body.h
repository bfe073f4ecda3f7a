#pragma once
// A rigid body: makes the first collider on its object move under physics. A dynamic body
// falls with gravity, is pushed by contacts, forces and impulses, and writes its pose back
// to the object after every physics step. A kinematic body is moved by its transform (or
// `MovePosition`), pushes dynamic bodies and sets off triggers, but nothing pushes it.
//
// The body uses one collider: the first enabled non-trigger collider on its own object, or
// the first trigger when there is no other (a body with a trigger collider falls and passes
// through things, reporting trigger calls). Further colliders on the object and colliders
// on child objects follow the transform at each step and never collide with the body.
// Moving a dynamic body's object by hand teleports the body and keeps its velocity.

#include <glm/glm.hpp>

#include <cstdint>

#include "engine/core/object.h"

namespace engine::physics {

class Collider;
class PhysicsWorld;
struct WorldImpl;
struct ColliderEntry;

enum class ForceMode : std::uint8_t {
  Force,           // newtons, over the next step
  Acceleration,    // metres per second squared, over the next step, whatever the mass
  Impulse,         // newton-seconds, at once
  VelocityChange,  // metres per second, at once, whatever the mass
};

class RigidBody final : public Component {
 public:
  ~RigidBody() override;

  float Mass() const { return mass_; }
  void SetMass(float mass);  // kilograms, at least a gram
  bool IsKinematic() const { return kinematic_; }
  void SetKinematic(bool kinematic);
  bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  // Linear and angular damping, 0 (none) to 1 (stops at once).
  float Drag() const { return drag_; }
  void SetDrag(float drag);
  float AngularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  bool FreezeRotation() const { return freezeRotation_; }
  void SetFreezeRotation(bool freeze);

  glm::vec3 Velocity() const;
  void SetVelocity(const glm::vec3& velocity);
  glm::vec3 AngularVelocity() const;
  void SetAngularVelocity(const glm::vec3& velocity);

  // Forces and torques act through the next physics step; without a simulated body only
  // impulses and velocity changes are kept (in the velocity handed over later).
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  // Moves the object; a kinematic body sweeps there in the next step.
  void MovePosition(const glm::vec3& position);

  bool IsSleeping() const;
  void WakeUp();

  // The collider the body moves, or null while it has none in the world.
  Collider* GetCollider() const;
  // True when the world simulates the body (dynamic with a convex collider).
  bool IsSimulated() const;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend class PhysicsWorld;
  friend struct WorldImpl;

  void PushSettings();

  PhysicsWorld* world_ = nullptr;
  ColliderEntry* entry_ = nullptr;  // the entry this body drives
  float mass_ = 1.0F;
  float drag_ = 0.0F;
  float angularDrag_ = 0.05F;
  bool kinematic_ = false;
  bool useGravity_ = true;
  bool freezeRotation_ = false;
  // Held while the body has no collider in the world, and handed over when it gets one.
  glm::vec3 velocity_{0.0F};
  glm::vec3 angularVelocity_{0.0F};
};

}  // namespace engine::physics
