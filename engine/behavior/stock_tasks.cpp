/*
 * Implements the leaf tasks for waiting, variables, events and logging. Configure resolves names
 * and values into pointers, which the updates then use without reading content again. Such a
 * pointer leads either to a variable of the tree, whose current value is seen at each update, or
 * to a literal the task owns. ReceivedEvent also listens from tree start to tree stop, whether or
 * not it is being ticked.
 */
#include "engine/behavior/stock_tasks.h"

#include <algorithm>

#include "engine/behavior/task_reader.h"
#include "engine/behavior/tree.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

namespace engine::behavior {

void Wait::Configure(TaskReader& reader) {
  reader.Read("duration", duration_);
  reader.Read("randomWait", randomWait_);
  reader.Read("randomWaitMin", randomWaitMin_);
  reader.Read("randomWaitMax", randomWaitMax_);
}

void Wait::OnStart() {
  startedAt_ = TreeTime();
  // The time is fixed once per run, so a variable changed during the wait has no effect on it. A
  // wait of 0 succeeds in its first update.
  waitFor_ = randomWait_.Get() ? GetRandom().Range(randomWaitMin_.Get(), randomWaitMax_.Get())
                               : duration_.Get();
}

Status Wait::OnUpdate() {
  return TreeTime() - startedAt_ >= waitFor_ ? Status::Success : Status::Running;
}

void SetVariable::Configure(TaskReader& reader) {
  target_ = reader.VariableField("variable", nullptr, true);
  // The target is resolved first because its kind decides how the value is read. source_ may point
  // into literal_, which therefore has to live as long as the task.
  source_ = reader.ReadAny("value", &target_->Type(), literal_);
  if (!source_) reader.FailHere("expected the field \"value\"");
}

Status SetVariable::OnUpdate() {
  target_->Assign(*source_);
  return Status::Success;
}

void CompareVariable::Configure(TaskReader& reader) {
  left_ = reader.VariableField("variable", nullptr, true);
  right_ = reader.ReadAny("value", &left_->Type(), literal_);
  if (!right_) reader.FailHere("expected the field \"value\"");
  // The order must match the Comparison enum, as the index found is cast to it: "<" is at 2, which
  // is Less. The first two need only equality, hence the test for 2 and above below.
  static const std::vector<std::string> kNames = {"==", "!=", "<", "<=", ">", ">="};
  std::string text = "==";
  reader.Choice("comparison", text, kNames);
  const auto index = std::find(kNames.begin(), kNames.end(), text) - kNames.begin();
  comparison_ = static_cast<Comparison>(index);
  // Refusing unordered kinds here keeps OnUpdate from calling Compare on them.
  if (index >= 2 && !left_->Type().Ordered()) {
    reader.Fail("comparison",
                "a " + left_->Type().Name() + " variable compares with == or != only");
  }
}

Status CompareVariable::OnUpdate() {
  bool result = false;
  switch (comparison_) {
    case Comparison::Equal:
      result = left_->Equals(*right_);
      break;
    case Comparison::NotEqual:
      result = !left_->Equals(*right_);
      break;
    case Comparison::Less:
      result = left_->Compare(*right_) < 0;
      break;
    case Comparison::LessEqual:
      result = left_->Compare(*right_) <= 0;
      break;
    case Comparison::Greater:
      result = left_->Compare(*right_) > 0;
      break;
    case Comparison::GreaterEqual:
      result = left_->Compare(*right_) >= 0;
      break;
  }
  return result ? Status::Success : Status::Failure;
}

void ReceivedEvent::Configure(TaskReader& reader) {
  const auto& declaration = reader.EventField("event");
  event_ = declaration.name;
  // Key i belongs to event argument i. A larger EventArgs::kMaxArgs needs more keys here, or the
  // added entries would be null.
  static constexpr std::array<const char*, EventArgs::kMaxArgs> kKeys = {"storeArgument1",
                                                                         "storeArgument2"};
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    if (!reader.Has(kKeys[i])) continue;
    if (i >= declaration.arguments.size()) {
      reader.Fail(kKeys[i], "the event \"" + event_ + "\" has " +
                                std::to_string(declaration.arguments.size()) + " argument(s)");
    }
    // The variable must have the argument's own kind, so the handler can copy into it without a
    // check.
    store_[i] = reader.VariableField(kKeys[i], declaration.arguments[i], true);
  }
}

void ReceivedEvent::OnTreeStart() {
  received_ = false;
  // The handler remembers an event that arrives while this task is not being updated. Several
  // events before one update count as one, and the stored arguments are those of the last. It
  // captures `this`, so the subscription must not outlive the task.
  subscription_ = GetTree().Events().Subscribe(event_, [this](const EventArgs& args) {
    received_ = true;
    for (std::size_t i = 0; i < store_.size(); ++i) {
      if (store_[i]) args.CopyTo(i, *store_[i]);
    }
  });
}

void ReceivedEvent::OnTreeStop() {
  subscription_.Reset();
  received_ = false;
}

Status ReceivedEvent::OnUpdate() {
  if (!received_) return Status::Failure;
  // Answering success uses the event up, also when the tick is a composite's recheck.
  received_ = false;
  return Status::Success;
}

void SendEvent::Configure(TaskReader& reader) {
  const auto& declaration = reader.EventField("event");
  event_ = declaration.name;
  count_ = declaration.arguments.size();
  static constexpr std::array<const char*, EventArgs::kMaxArgs> kKeys = {"argument1", "argument2"};
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    // An argument the event does not declare is refused when given and its slot stays null; each
    // slot below count_ is filled by the end of the loop.
    if (i >= count_) {
      if (reader.Has(kKeys[i])) {
        reader.Fail(kKeys[i],
                    "the event \"" + event_ + "\" has " + std::to_string(count_) + " argument(s)");
      }
      continue;
    }
    arguments_[i] = reader.ReadAny(kKeys[i], declaration.arguments[i], literals_[i]);
    if (!arguments_[i]) {
      // Left out: the kind's default value.
      literals_[i] = declaration.arguments[i]->Create({});
      arguments_[i] = literals_[i].get();
    }
  }
}

Status SendEvent::OnUpdate() {
  // A bound argument points at the tree's variable, so it carries the value held at the time of
  // sending.
  GetTree().Send(event_, EventArgs(count_, arguments_));
  return Status::Success;
}

void LogTask::Configure(TaskReader& reader) {
  reader.Read("text", text_, true);
  reader.Choice("level", level_, {"info", "warning", "error"});
}

Status LogTask::OnUpdate() {
  // Choice has already limited level_ to the three spellings, so the last branch means "info".
  const LogLevel level = level_ == "error"     ? LogLevel::Error
                         : level_ == "warning" ? LogLevel::Warning
                                               : LogLevel::Info;
  GetLog().Write(level, text_);
  return Status::Success;
}

}  // namespace engine::behavior
