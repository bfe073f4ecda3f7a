#pragma once
// Decorators change how their one child runs or what it answers.

#include <memory>

#include "engine/behavior/task.h"
#include "engine/behavior/variables.h"

namespace engine::behavior {

class Decorator : public Task {
 public:
  void SetChild(std::unique_ptr<Task> child) { child_ = std::move(child); }
  std::size_t ChildCount() const override { return child_ ? 1 : 0; }
  Task* ChildAt(std::size_t /*index*/) const override { return child_.get(); }

 protected:
  void AbortChildren() override;
  Task& Child() const { return *child_; }

 private:
  std::unique_ptr<Task> child_;
};

// Success for failure and failure for success; an inverted conditional is a conditional.
class Inverter final : public Decorator {
 public:
  bool IsConditional() const override { return ChildCount() > 0 && Child().IsConditional(); }

 protected:
  Status OnUpdate() override;
};

// Runs its child `count` times (for ever with `repeatForever`), one run per update at
// most, and answers the last run's status; with `endOnFailure` a failed run ends it.
class Repeater final : public Decorator {
 public:
  void Configure(TaskReader& reader) override;

 protected:
  void OnStart() override { runs_ = 0; }
  Status OnUpdate() override;

 private:
  Shared<int> count_{1};
  Shared<bool> repeatForever_{false};
  Shared<bool> endOnFailure_{false};
  int runs_ = 0;
};

// Runs its child again (from the next update) until it fails, then succeeds.
class UntilFailure final : public Decorator {
 protected:
  Status OnUpdate() override;
};

// Runs its child again (from the next update) until it succeeds, then succeeds.
class UntilSuccess final : public Decorator {
 protected:
  Status OnUpdate() override;
};

// After its child ends, answers failure without running it for `duration` seconds of the
// tree's clock.
class Cooldown final : public Decorator {
 public:
  void Configure(TaskReader& reader) override;

 protected:
  Status OnUpdate() override;

 private:
  Shared<float> duration_{2.0F};
  double readyAt_ = -1.0;
};

}  // namespace engine::behavior
