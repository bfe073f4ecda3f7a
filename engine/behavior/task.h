#pragma once
// Tasks, the nodes of a behaviour tree. Each has a start, updates while it runs and an end,
// and answers success, failure or running. Conditional tasks answer at once and may be
// checked again while later tasks run (conditional aborts); action tasks do the work.
//
// A task type reads its fields from content in `Configure` (nothing else: the tree is
// checked by building it once when it loads, away from any scene). Work that needs the
// tree's object or its events belongs in `OnTreeStart`, `OnStart` and `OnUpdate`.

#include <cstdint>
#include <string>

#include "engine/core/enum_names.h"

namespace engine {
class GameObject;
class Log;
class Random;
}  // namespace engine

namespace engine::behavior {

#define ENGINE_BEHAVIOR_STATUSES(X) \
  X(Success, 0, "success")          \
  X(Failure, 1, "failure")          \
  X(Running, 2, "running")
ENGINE_NAMED_ENUM_SPELT(Status, std::uint8_t, ENGINE_BEHAVIOR_STATUSES);

class Tree;
class TaskReader;

class Task {
 public:
  Task() = default;
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  virtual ~Task() = default;

  // The registered type ("Sequence", "Wait") and the name content gave (the type when none).
  const std::string& TypeName() const { return typeName_; }
  const std::string& Name() const { return name_.empty() ? typeName_ : name_; }
  // The status of the task's last update; false before its first.
  bool HasRun() const { return hasRun_; }
  Status LastStatus() const { return last_; }
  bool IsRunning() const { return running_; }
  // A conditional answers at once without side effects beyond its outputs, so a composite
  // may check it again while a later child runs.
  virtual bool IsConditional() const { return false; }

  // Starts the task when it is not running, updates it, and ends it when it is done.
  Status Tick();
  // Ends a running task (and its running children) now; its last status becomes failure.
  void Abort();

  virtual void Configure(TaskReader& reader);
  // Called when the tree starts and stops (tasks that listen to the tree's events).
  virtual void OnTreeStart() {}
  virtual void OnTreeStop() {}

  virtual std::size_t ChildCount() const { return 0; }
  virtual Task* ChildAt(std::size_t /*index*/) const { return nullptr; }

 protected:
  virtual void OnStart() {}
  virtual Status OnUpdate() = 0;
  virtual void OnEnd() {}
  // Composites and decorators abort their running children.
  virtual void AbortChildren() {}

  Tree& GetTree() const { return *tree_; }
  // The tree's frame time and its clock (seconds the tree has run, scaled).
  float DeltaTime() const;
  double TreeTime() const;
  // The object the tree runs on (null for a tree run away from a scene).
  GameObject* Self() const;
  Log& GetLog() const;
  Random& GetRandom() const;

 private:
  friend class TreeBuilder;
  Tree* tree_ = nullptr;
  std::string typeName_;
  std::string name_;
  Status last_ = Status::Failure;
  bool hasRun_ = false;
  bool running_ = false;
};

// An action: does the work, reporting running until it succeeds or fails.
class Action : public Task {};

// A conditional: answers success or failure at once.
class Conditional : public Task {
 public:
  bool IsConditional() const override { return true; }
};

}  // namespace engine::behavior
