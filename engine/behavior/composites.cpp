/*
 * Runs child tasks one after another or side by side, and goes back to an earlier child when a
 * watched conditional changes its answer. A tick reaches OnStart, which picks the starting
 * position, then OnUpdate, which walks order_ from there. For a lower-priority abort, the parent
 * calls RecheckForLowerPriority on a child that has already ended. That call leaves a resume point
 * in the child, and the parent must then tick it so that OnStart and OnUpdate use the point up.
 */
#include "engine/behavior/composites.h"

#include <algorithm>
#include <utility>

#include "engine/behavior/task_reader.h"
#include "engine/core/random.h"

namespace engine::behavior {

void Composite::AddChild(std::unique_ptr<Task> child) {
  // The three vectors stay index-aligned, and the cast has to come before the move empties
  // `child`.
  composites_.push_back(dynamic_cast<Composite*>(child.get()));
  order_.push_back(static_cast<std::uint16_t>(children_.size()));
  children_.push_back(std::move(child));
}

void Composite::Configure(TaskReader& reader) {
  if (!reader.Has("abort")) return;
  std::string text;
  std::vector<std::string> names;
  names.reserve(EnumTable<AbortType>::entries.size());
  for (const auto& [value, name] : EnumTable<AbortType>::entries) names.emplace_back(name);
  // Even "none" is refused here, because the test is on the field being present and not on its
  // value.
  if (!TakesAborts()) {
    reader.Fail("abort",
                "a " + TypeName() + " updates every child and takes no conditional aborts");
  }
  reader.Choice("abort", text, names);
  // The dereference counts on Choice not returning when the spelling is not in the table.
  abort_ = *EnumFromName<AbortType>(text);
}

void Composite::OnStart() {
  fresh_ = true;
  // resumePosition_ is an index into order_, so a resumed run keeps the old order; arranging again
  // would make it point at another child.
  if (resume_) {
    position_ = resumePosition_;
    return;
  }
  position_ = 0;
  reached_ = 0;
  for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<std::uint16_t>(i);
  Arrange();
}

void Composite::AbortChildren() {
  for (auto& child : children_) child->Abort();
  resume_ = false;
}

bool Composite::RecheckForLowerPriority() {
  if (abort_ != AbortType::LowerPriority && abort_ != AbortType::Both) return false;
  // reached_ counts the child that ended the last run too, so a conditional that failed a sequence
  // is watched as well.
  const std::size_t end = std::min(reached_, order_.size());
  for (std::size_t p = 0; p < end; ++p) {
    Task& child = ChildInOrder(p);
    if (!child.IsConditional() || !child.HasRun()) continue;
    const Status before = child.LastStatus();
    const Status now = child.Tick();
    if (now != before) {
      // Say a sequence of a conditional and an action failed at position 0 and a later sibling now
      // runs. When the conditional turns to success, position 0 and success are stored, and the
      // restarted sequence goes straight on to the action.
      resume_ = true;
      resumePosition_ = p;
      resumeStatus_ = now;
      return true;
    }
  }
  return false;
}

// Needs a running child at position_. Returns true only when `answer` already holds the status for
// the new position_; after a sibling takes over it returns false, so that OnUpdate ticks the
// sibling.
bool OrderedComposite::CheckAborts(Status& answer) {
  // Higher-priority siblings first: they take over from the running child.
  for (std::size_t p = 0; p < position_; ++p) {
    Composite* sibling = composites_[order_[p]];
    if (sibling && sibling->RecheckForLowerPriority()) {
      ChildInOrder(position_).Abort();
      position_ = p;
      return false;  // the sibling starts again and resumes where its answer changed
    }
  }
  if (abort_ != AbortType::Self && abort_ != AbortType::Both) return false;
  for (std::size_t p = 0; p < position_; ++p) {
    Task& child = ChildInOrder(p);
    if (!child.IsConditional()) continue;
    const Status before = child.LastStatus();
    const Status now = child.Tick();
    if (now != before) {
      ChildInOrder(position_).Abort();
      position_ = p;
      // The new answer is handed on because a second tick could differ: ReceivedEvent, for one,
      // answers success once and then failure.
      answer = now;
      return true;
    }
  }
  return false;
}

Status OrderedComposite::OnUpdate() {
  Status answer = Status::Failure;
  bool answered = false;
  // In its first update a run has no running child to interrupt, so abort checks wait until a
  // later one.
  if (fresh_) {
    fresh_ = false;
    if (resume_) {
      resume_ = false;
      answer = resumeStatus_;
      answered = true;
    }
  } else if (position_ < order_.size() && ChildInOrder(position_).IsRunning()) {
    answered = CheckAborts(answer);
  }
  while (position_ < order_.size()) {
    const Status status = answered ? answer : ChildInOrder(position_).Tick();
    // A carried answer stands for one child only; the children after it are ticked.
    answered = false;
    reached_ = std::max(reached_, position_ + 1);
    if (status == Status::Running) return Status::Running;
    if (status == stopOn_) return status;
    ++position_;
  }
  // Reached when no child gave stopOn_, so an empty sequence succeeds and an empty selector fails.
  return stopOn_ == Status::Failure ? Status::Success : Status::Failure;
}

// Shuffles by swapping from the back, starting from the plain order OnStart has just restored.
// Only indices move, so children_ and composites_ stay aligned.
void RandomSelector::Arrange() {
  Random& random = GetRandom();
  for (std::size_t i = order_.size(); i > 1; --i) {
    const auto j = static_cast<std::size_t>(random.RangeInt(0, static_cast<int>(i)));
    std::swap(order_[i - 1], order_[j]);
  }
}

void Parallel::OnStart() {
  Composite::OnStart();
  // Running here means "still to be ticked", which is why children that have not started get it
  // too.
  statuses_.assign(children_.size(), Status::Running);
}

Status Parallel::OnUpdate() {
  bool running = false;
  for (std::size_t i = 0; i < children_.size(); ++i) {
    // A child that has succeeded is not ticked again, as Tick would start it afresh while its
    // siblings finish.
    if (statuses_[i] != Status::Running) continue;
    statuses_[i] = children_[i]->Tick();
    if (statuses_[i] == Status::Failure) {
      // Abort does nothing to children that are not running, so the whole list can be passed over.
      for (auto& child : children_) child->Abort();
      return Status::Failure;
    }
    running = running || statuses_[i] == Status::Running;
  }
  return running ? Status::Running : Status::Success;
}

}  // namespace engine::behavior
