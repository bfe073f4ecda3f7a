/*
 * Each decorator ticks its single child from its own update and turns the child's status into its
 * own answer. A child that has ended starts afresh at its next tick, so answering running after
 * that is what makes a repeat. Updates need a child to be set, while aborting copes without one.
 */
#include "engine/behavior/decorators.h"

#include "engine/behavior/task_reader.h"

namespace engine::behavior {

void Decorator::AbortChildren() {
  if (child_) child_->Abort();
}

Status Inverter::OnUpdate() {
  const Status status = Child().Tick();
  if (status == Status::Success) return Status::Failure;
  if (status == Status::Failure) return Status::Success;
  return status;
}

void Repeater::Configure(TaskReader& reader) {
  reader.Read("count", count_);
  reader.Read("repeatForever", repeatForever_);
  reader.Read("endOnFailure", endOnFailure_);
  // Only a count written as a plain value is checked, since a bound variable can change later. A
  // bound count of 0 still gives one run, because the count is compared after the child ends.
  if (!count_.IsBound() && count_.Get() < 1 && !repeatForever_.Get() && reader.Has("count")) {
    reader.Fail("count", "expected a count of at least 1 (or \"repeatForever\")");
  }
}

Status Repeater::OnUpdate() {
  const Status status = Child().Tick();
  if (status == Status::Running) return status;
  ++runs_;
  // Tested before the count, so a failure ends even an endless repeat. With a count of 3, the
  // first two finished runs answer running and the third answers its own status.
  if (endOnFailure_.Get() && status == Status::Failure) return status;
  if (!repeatForever_.Get() && runs_ >= count_.Get()) return status;
  return Status::Running;
}

Status UntilFailure::OnUpdate() {
  const Status status = Child().Tick();
  return status == Status::Failure ? Status::Success : Status::Running;
}

Status UntilSuccess::OnUpdate() {
  const Status status = Child().Tick();
  return status == Status::Success ? Status::Success : Status::Running;
}

void Cooldown::Configure(TaskReader& reader) {
  reader.Read("duration", duration_);
}

Status Cooldown::OnUpdate() {
  if (readyAt_ >= 0 && TreeTime() < readyAt_) return Status::Failure;
  const Status status = Child().Tick();
  // A child ending at 10 with a duration of 2 is held back until the clock reads 12. readyAt_
  // outlives a single run of this task, and an aborted child leaves it unchanged.
  if (status != Status::Running) readyAt_ = TreeTime() + duration_.Get();
  return status;
}

}  // namespace engine::behavior
