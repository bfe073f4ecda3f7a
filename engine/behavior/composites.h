#pragma once
// Composites run their children: a sequence until one fails, a selector until one
// succeeds, a random selector like a selector in a shuffled order, a parallel all at once.
//
// Conditional aborts: a sequence or selector that watches itself ("self") checks its
// conditional children again on every update while a later child runs, and when one
// answers differently it stops the running child and goes on from that conditional. One
// that watches lower priorities ("lowerPriority") checks its conditionals again while a
// later sibling under the same parent runs, and on a change its parent stops that sibling
// and runs this composite again from the changed conditional. "both" does both. The
// conditionals watched are the composite's own children (an inverted conditional counts),
// and a composite watching lower priorities is a direct child of the parent it interrupts.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/behavior/task.h"
#include "engine/core/enum_names.h"

namespace engine::behavior {

#define ENGINE_BEHAVIOR_ABORTS(X)      \
  X(None, 0, "none")                   \
  X(Self, 1, "self")                   \
  X(LowerPriority, 2, "lowerPriority") \
  X(Both, 3, "both")
ENGINE_NAMED_ENUM_SPELT(AbortType, std::uint8_t, ENGINE_BEHAVIOR_ABORTS);

class Composite : public Task {
 public:
  void AddChild(std::unique_ptr<Task> child);
  void Configure(TaskReader& reader) override;
  AbortType Aborts() const { return abort_; }

  std::size_t ChildCount() const override { return children_.size(); }
  Task* ChildAt(std::size_t index) const override { return children_[index].get(); }

  // For a composite watching lower priorities, while a later sibling runs: checks again
  // the conditionals it passed when it last ran; on a change it is set to go on from that
  // conditional with the new answer when it next starts, and answers true.
  bool RecheckForLowerPriority();

 protected:
  void OnStart() override;
  void AbortChildren() override;
  // Arranges the order of the children for a fresh run (the random selector shuffles).
  virtual void Arrange() {}
  // Whether content may give this composite conditional aborts.
  virtual bool TakesAborts() const { return true; }

  Task& ChildInOrder(std::size_t position) const { return *children_[order_[position]]; }

  std::vector<std::unique_ptr<Task>> children_;
  std::vector<Composite*> composites_;  // the children that are composites, else null
  std::vector<std::uint16_t> order_;
  std::size_t position_ = 0;  // in order_
  std::size_t reached_ = 0;   // positions passed since the last fresh start
  AbortType abort_ = AbortType::None;
  bool fresh_ = false;  // started in this update
  bool resume_ = false;
  std::size_t resumePosition_ = 0;
  Status resumeStatus_ = Status::Failure;
};

// Runs its children in order until one answers `stopOn`; a sequence stops on failure, a
// selector on success.
class OrderedComposite : public Composite {
 protected:
  explicit OrderedComposite(Status stopOn) : stopOn_(stopOn) {}
  Status OnUpdate() override;

 private:
  // Conditional aborts before the running child updates; may move `position_` and give
  // the answer of the child there.
  bool CheckAborts(Status& answer);
  Status stopOn_;
};

class Sequence final : public OrderedComposite {
 public:
  Sequence() : OrderedComposite(Status::Failure) {}
};

class Selector final : public OrderedComposite {
 public:
  Selector() : OrderedComposite(Status::Success) {}
};

// A selector that tries its children in an order drawn from the engine's random source at
// each fresh start.
class RandomSelector final : public OrderedComposite {
 public:
  RandomSelector() : OrderedComposite(Status::Success) {}

 protected:
  void Arrange() override;
};

// Updates every child on each of its updates: fails as soon as one fails (stopping the
// others), succeeds when all have succeeded.
class Parallel final : public Composite {
 protected:
  void OnStart() override;
  Status OnUpdate() override;
  bool TakesAborts() const override { return false; }

 private:
  std::vector<Status> statuses_;
};

}  // namespace engine::behavior
