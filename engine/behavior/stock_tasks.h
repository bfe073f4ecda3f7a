#pragma once
// The stock tasks every tree may use: waiting, setting and comparing variables, events
// received and sent, and writing to the log.

#include <array>
#include <memory>
#include <string>

#include "engine/behavior/task.h"
#include "engine/behavior/tree_events.h"
#include "engine/behavior/variables.h"
#include "engine/core/event.h"

namespace engine::behavior {

// Succeeds once `duration` seconds of the tree's clock have passed since it started (or a
// time drawn from [randomWaitMin, randomWaitMax] with `randomWait`).
class Wait final : public Action {
 public:
  void Configure(TaskReader& reader) override;

 protected:
  void OnStart() override;
  Status OnUpdate() override;

 private:
  Shared<float> duration_{1.0F};
  Shared<bool> randomWait_{false};
  Shared<float> randomWaitMin_{1.0F};
  Shared<float> randomWaitMax_{1.0F};
  double startedAt_ = 0;
  float waitFor_ = 0;
};

// Sets `variable` to `value` (a value of its kind or another variable of its kind).
class SetVariable final : public Action {
 public:
  void Configure(TaskReader& reader) override;

 protected:
  Status OnUpdate() override;

 private:
  Variable* target_ = nullptr;
  const Variable* source_ = nullptr;
  std::unique_ptr<Variable> literal_;
};

// Success when `variable` compares to `value` as `comparison` says ("==", "!=", and for
// numbers "<", "<=", ">", ">=").
class CompareVariable final : public Conditional {
 public:
  void Configure(TaskReader& reader) override;

 protected:
  Status OnUpdate() override;

 private:
  enum class Comparison : std::uint8_t { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };
  const Variable* left_ = nullptr;
  const Variable* right_ = nullptr;
  std::unique_ptr<Variable> literal_;
  Comparison comparison_ = Comparison::Equal;
};

// Success once `event` has been received since this task last answered success; the
// event's arguments go into `storeArgument1` and `storeArgument2` as it arrives. Listens
// while the tree runs.
class ReceivedEvent final : public Conditional {
 public:
  void Configure(TaskReader& reader) override;
  void OnTreeStart() override;
  void OnTreeStop() override;

 protected:
  Status OnUpdate() override;

 private:
  std::string event_;
  std::array<Variable*, EventArgs::kMaxArgs> store_{};
  Subscription subscription_;
  bool received_ = false;
};

// Sends `event` with `argument1` and `argument2` (values or variables of the event's
// argument kinds) to the tree's handlers; succeeds.
class SendEvent final : public Action {
 public:
  void Configure(TaskReader& reader) override;

 protected:
  Status OnUpdate() override;

 private:
  std::string event_;
  std::size_t count_ = 0;
  std::array<const Variable*, EventArgs::kMaxArgs> arguments_{};
  std::array<std::unique_ptr<Variable>, EventArgs::kMaxArgs> literals_;
};

// Writes `text` to the engine's log at `level` ("info", "warning", "error"); succeeds.
class LogTask final : public Action {
 public:
  void Configure(TaskReader& reader) override;

 protected:
  Status OnUpdate() override;

 private:
  std::string text_;
  std::string level_ = "info";
};

}  // namespace engine::behavior
