#pragma once
// Movement tasks: actions that walk the tree's object somewhere through an `IMover` (a
// navigation agent, or anything that moves the object along a path). The mover is the
// host's, or else the first component of the tree's object that is one; a movement task
// without a mover fails, with a warning the first time.

#include <glm/glm.hpp>

#include "engine/behavior/task.h"
#include "engine/behavior/variables.h"
#include "engine/core/object.h"

namespace engine::behavior {

class IMover {
 public:
  IMover() = default;
  IMover(const IMover&) = delete;
  IMover& operator=(const IMover&) = delete;
  virtual ~IMover() = default;

  // Asks for a path to `destination` and moves on; false when none can be asked for.
  virtual bool SetDestination(const glm::vec3& destination) = 0;
  // Metres left along the path (meaningful once the path is no longer pending).
  virtual float RemainingDistance() const = 0;
  virtual bool HasPath() const = 0;
  virtual bool PathPending() const = 0;
  // Stops and forgets the path; the next destination moves again.
  virtual void Stop() = 0;
  virtual float Speed() const = 0;
  virtual void SetSpeed(float metresPerSecond) = 0;
  virtual glm::vec3 Position() const = 0;
};

// The base of movement tasks. Fields: `speed` (walking speed, metres a second, set on the
// mover when the task starts), `arriveDistance` (arrived when this close along the path)
// and `stopOnTaskEnd` (stop the mover when the task ends). The mover follows the speed
// while the task runs: one bound to a tree variable takes a change of the variable (a
// slowing effect on "RunSpeed") in the next update, not only in the next run.
class MovementTask : public Action {
 public:
  void Configure(TaskReader& reader) override;

 protected:
  // Derived tasks start, update and end through these, with the mover at hand.
  virtual void StartMovement(IMover& /*mover*/) {}
  virtual Status UpdateMovement(IMover& mover) = 0;
  virtual void EndMovement() {}

  // Makes the mover walk at `speed` (a field of the task) and follow it from now on; the
  // task's own `speed` until a derived task picks another.
  void DriveSpeed(const Shared<float>& speed);
  bool SetDestination(const glm::vec3& destination);
  // The path is known and at most `arriveDistance` of it is left.
  bool HasArrived() const;
  // The mover, or null when there is none or its component is gone.
  IMover* Mover() const;

  Shared<float> speed_{3.5F};
  Shared<float> arriveDistance_{0.2F};
  Shared<bool> stopOnTaskEnd_{true};

 private:
  void OnStart() final;
  Status OnUpdate() final;
  void OnEnd() final;

  IMover* mover_ = nullptr;
  const Shared<float>* drivenSpeed_ = nullptr;
  float appliedSpeed_ = 0;
  // A mover found on the object is a component that may go first when the object goes.
  Ref<Component> moverComponent_;
  bool moverIsComponent_ = false;
  bool warned_ = false;
};

// Walks to `target` (an object, followed as it moves) or else to `targetPosition`;
// succeeds on arrival, fails when the target object is gone or no path can be asked for.
class MoveTo final : public MovementTask {
 public:
  void Configure(TaskReader& reader) override;

 protected:
  void StartMovement(IMover& mover) override;
  Status UpdateMovement(IMover& mover) override;

 private:
  bool Destination(glm::vec3& out) const;

  Shared<Ref<GameObject>> target_;
  Shared<glm::vec3> targetPosition_;
  bool followsObject_ = false;
  glm::vec3 asked_{0.0F};
  bool hasAsked_ = false;
};

}  // namespace engine::behavior
