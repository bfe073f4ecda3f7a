/*
 * Drives an IMover from a behaviour tree task. MovementTask finds the mover, keeps its speed
 * current and hands control to the StartMovement, UpdateMovement and EndMovement hooks; MoveTo
 * fills these in to reach a point or follow an object. The mover is fetched through Mover() at
 * each use, because its component may go away during a run.
 */
#include "engine/behavior/movement_task.h"

#include "engine/behavior/task_reader.h"
#include "engine/behavior/tree.h"
#include "engine/core/log.h"
#include "engine/core/object.h"

namespace engine::behavior {

namespace {
// A followed target that moved less than this keeps the path asked for.
constexpr float kRepathDistance = 0.25F;
}  // namespace

void MovementTask::Configure(TaskReader& reader) {
  reader.Read("speed", speed_);
  reader.Read("arriveDistance", arriveDistance_);
  reader.Read("stopOnTaskEnd", stopOnTaskEnd_);
}

IMover* MovementTask::Mover() const {
  // The raw pointer cannot show that its component is gone, so the handle is asked first; a mover
  // given by the host is returned as it is.
  return moverIsComponent_ && !moverComponent_ ? nullptr : mover_;
}

void MovementTask::OnStart() {
  if (!mover_) {
    // The host's mover takes precedence over a component on the object. Once found, it is kept for
    // later runs.
    mover_ = GetTree().Host().mover;
    if (!mover_ && Self()) {
      mover_ = Self()->GetComponent<IMover>();
      if (auto* component = dynamic_cast<Component*>(mover_)) {
        moverComponent_ = component->Handle();
        moverIsComponent_ = true;
      }
    }
  }
  IMover* mover = Mover();
  if (!mover) {
    if (!warned_) {
      GetLog().Warning("behaviour tree \"" + GetTree().Name() + "\": \"" + Name() +
                       "\" has no mover on its object");
      warned_ = true;
    }
    // StartMovement is skipped, and OnUpdate then answers failure.
    return;
  }
  DriveSpeed(speed_);
  StartMovement(*mover);
}

void MovementTask::DriveSpeed(const Shared<float>& speed) {
  // Keeps the address, so `speed` must outlive its use here: pass a member, not a temporary.
  drivenSpeed_ = &speed;
  appliedSpeed_ = speed.Get();
  if (IMover* mover = Mover()) mover->SetSpeed(appliedSpeed_);
}

Status MovementTask::OnUpdate() {
  IMover* mover = Mover();
  if (!mover) return Status::Failure;
  // Only a change is passed on, so a derived task that sets the mover's speed itself keeps it.
  if (drivenSpeed_ && drivenSpeed_->Get() != appliedSpeed_) DriveSpeed(*drivenSpeed_);
  return UpdateMovement(*mover);
}

void MovementTask::OnEnd() {
  IMover* mover = Mover();
  if (mover && stopOnTaskEnd_.Get()) mover->Stop();
  // Runs even without a mover, so an override cannot assume StartMovement ran.
  EndMovement();
}

bool MovementTask::SetDestination(const glm::vec3& destination) {
  IMover* mover = Mover();
  return mover && mover->SetDestination(destination);
}

bool MovementTask::HasArrived() const {
  const IMover* mover = Mover();
  // The distance counts only once no path is pending; being exactly at arriveDistance is an
  // arrival.
  return mover && !mover->PathPending() && mover->RemainingDistance() <= arriveDistance_.Get();
}

void MoveTo::Configure(TaskReader& reader) {
  MovementTask::Configure(reader);
  // The presence of "target" decides: it wins over a position, and a null object then fails the
  // task instead of falling back.
  followsObject_ = reader.Has("target");
  reader.Read("target", target_);
  reader.Read("targetPosition", targetPosition_);
  if (!followsObject_ && !reader.Has("targetPosition")) {
    reader.FailHere("expected \"target\" (an object) or \"targetPosition\"");
  }
}

bool MoveTo::Destination(glm::vec3& out) const {
  if (!followsObject_) {
    out = targetPosition_.Get();
    return true;
  }
  const Ref<GameObject>& target = target_.Get();
  if (!target) return false;
  out = target->GetTransform().Position();
  return true;
}

void MoveTo::StartMovement(IMover& /*mover*/) {
  // Forces a new request on each run, even to the same place, since OnEnd may have stopped the
  // mover.
  hasAsked_ = false;
}

Status MoveTo::UpdateMovement(IMover& /*mover*/) {
  glm::vec3 destination{0.0F};
  if (!Destination(destination)) return Status::Failure;
  // Measured from the last accepted request, so slow drift adds up: at 0.1 per update, the third
  // update (0.3) asks again.
  if (!hasAsked_ || glm::length(destination - asked_) > kRepathDistance) {
    if (!SetDestination(destination)) return Status::Failure;
    asked_ = destination;
    hasAsked_ = true;
  }
  return HasArrived() ? Status::Success : Status::Running;
}

}  // namespace engine::behavior
