#pragma once
// Interfaces a component implements to hear about contacts of the colliders on its own
// object. Both sides are told: the trigger's object hears about the collider that entered,
// and that collider's object hears about the trigger. Calls come after the physics step,
// once when a contact begins and once when it ends; a collider that leaves the world
// (disabled, destroyed) ends its contacts at once. Only active and enabled components are
// called.

#include <glm/glm.hpp>

namespace engine::physics {

class Collider;
class RigidBody;

class ITriggerListener {
 public:
  virtual ~ITriggerListener() = default;
  virtual void OnTriggerEnter(Collider& other) = 0;
  virtual void OnTriggerExit(Collider& other) = 0;
};

// A collision between two solid colliders, at least one of them on a dynamic body, as seen
// from one side.
struct Collision {
  Collider* collider = nullptr;    // the other collider
  RigidBody* rigidBody = nullptr;  // the body the other collider belongs to, if any
  glm::vec3 point{0.0F};           // a contact point (world space)
  glm::vec3 normal{0.0F};          // from the other collider towards this one
  // This side's velocity minus the other's, before the step in which the contact began or
  // ended (what a hit sound or damage would go by).
  glm::vec3 relativeVelocity{0.0F};
};

class ICollisionListener {
 public:
  virtual ~ICollisionListener() = default;
  virtual void OnCollisionEnter(const Collision& collision) = 0;
  virtual void OnCollisionExit(const Collision& collision) = 0;
};

}  // namespace engine::physics
