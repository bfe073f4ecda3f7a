/*
 * Keeps the life cycle of a task: a tick starts it if needed, updates it and ends it once it stops
 * running, while an abort ends it early. Derived tasks only fill in the hooks, and reach the
 * clock, object, log and random source through their tree.
 */
#include "engine/behavior/task.h"

#include "engine/behavior/task_reader.h"
#include "engine/behavior/tree.h"

namespace engine::behavior {

Status Task::Tick() {
  if (!running_) {
    running_ = true;
    OnStart();
  }
  const Status status = OnUpdate();
  last_ = status;
  hasRun_ = true;
  if (status != Status::Running) {
    // Cleared before OnEnd, so the task already counts as stopped there.
    running_ = false;
    OnEnd();
  }
  return status;
}

void Task::Abort() {
  if (!running_) return;
  // Children end before their parent, so OnEnd finds them stopped.
  AbortChildren();
  running_ = false;
  last_ = Status::Failure;
  OnEnd();
}

void Task::Configure(TaskReader& /*reader*/) {}

float Task::DeltaTime() const {
  return tree_->DeltaTime();
}
double Task::TreeTime() const {
  return tree_->Time();
}
GameObject* Task::Self() const {
  return tree_->Host().self;
}
Log& Task::GetLog() const {
  return *tree_->Host().log;
}
Random& Task::GetRandom() const {
  return *tree_->Host().random;
}

}  // namespace engine::behavior
