#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <string>

#include "behavior_fixture.h"
#include "engine/behavior/movement_task.h"

namespace behavior_test {
namespace {

using engine::LogLevel;
using engine::behavior::IMover;
using engine::behavior::Status;

// Walks straight at its speed when advanced; a new path is pending for one advance.
class FakeMover final : public IMover {
 public:
  bool SetDestination(const glm::vec3& destination) override {
    // Counted before the reachability test, so refused calls count too. A refusal leaves any
    // earlier path as it was.
    ++destinations;
    if (!reachable) return false;
    destination_ = destination;
    hasPath_ = true;
    pending_ = true;
    stopped = false;
    return true;
  }
  float RemainingDistance() const override {
    // Without a path the distance is 0, so a distance alone doesn't prove arrival.
    return hasPath_ ? glm::length(destination_ - position) : 0.0F;
  }
  bool HasPath() const override { return hasPath_; }
  bool PathPending() const override { return pending_; }
  void Stop() override {
    stopped = true;
    hasPath_ = false;
  }
  float Speed() const override { return speed; }
  void SetSpeed(float metresPerSecond) override { speed = metresPerSecond; }
  glm::vec3 Position() const override { return position; }

  void Advance(float dt) {
    // The advance that resolves a pending path does not walk: it costs a frame and no distance.
    if (pending_) {
      pending_ = false;
      return;
    }
    if (!hasPath_ || stopped) return;
    const glm::vec3 to = destination_ - position;
    const float step = speed * dt;
    // A step that would reach or pass the goal lands exactly on it. This prevents overshooting,
    // and also normalizing a zero vector once the mover stands at its goal.
    position = glm::length(to) <= step ? destination_ : position + glm::normalize(to) * step;
  }

  glm::vec3 position{0.0F};
  float speed = 0;
  bool stopped = false;
  bool reachable = true;
  int destinations = 0;

 private:
  glm::vec3 destination_{0.0F};
  bool hasPath_ = false;
  bool pending_ = false;
};

// A game-side movement task on the base: walk to a spot `distance` metres along +x of
// where the mover stood when the task started.
class StepAside final : public engine::behavior::MovementTask {
 public:
  void Configure(engine::behavior::TaskReader& reader) override {
    // The base reads the fields that movement tasks have in common, such as speed and
    // arriveDistance; without this call the task would not take them.
    MovementTask::Configure(reader);
    reader.Read("distance", distance_);
  }

 protected:
  void StartMovement(IMover& mover) override {
    // Worked out once, at the start. Taken from the current position at each update, the goal
    // would move ahead of the mover.
    SetDestination(mover.Position() + glm::vec3(distance_.Get(), 0, 0));
  }
  Status UpdateMovement(IMover& /*mover*/) override {
    return HasArrived() ? Status::Success : Status::Running;
  }

 private:
  engine::behavior::Shared<float> distance_{1.0F};
};

class Movement : public TreeFixture {
 protected:
  Movement() { registry.Add<StepAside>("StepAside"); }
  // A task still running ends with its tree, and stops the mover then: the tree goes first.
  ~Movement() override { tree.reset(); }
  // One frame: the tree decides, then the mover walks.
  Status Frame(float dt = 0.5F) {
    const Status s = Tick(dt);
    mover.Advance(dt);
    return s;
  }
  FakeMover mover;
};

TEST_F(Movement, MoveToWalksAtItsSpeedAndSucceedsOnArrival) {
  Make(R"({"variables": {"Goal": {"type": "vector3", "value": [4, 0, 0]}},
    "root": {"task": "MoveTo", "speed": 2, "targetPosition": {"variable": "Goal"}}})",
       &mover);
  EXPECT_EQ(Frame(), Status::Running);  // path pending
  EXPECT_EQ(mover.speed, 2.0F);
  // Starts at 1 for the pending frame above. At 2 m/s and 0.5 s a frame covers 1 m, so frames 2 to
  // 5 walk the 4 m; the sixth call answers Success and is not counted. The limit of 20 ends the
  // loop should the task never arrive.
  int frames = 1;
  while (Frame() == Status::Running && frames < 20) ++frames;
  EXPECT_EQ(frames, 5);  // 4 m at 2 m/s: four frames of walking after the pending one
  EXPECT_EQ(tree->Root().LastStatus(), Status::Success);
  // A goal that stays put is sent to the mover once, not at every update.
  EXPECT_EQ(mover.destinations, 1);
  EXPECT_TRUE(mover.stopped);  // stopped when the task ended
}

TEST_F(Movement, ASpeedBoundToAVariableFollowsItWhileTheTaskRuns) {
  Make(R"({"variables": {"RunSpeed": {"type": "float", "value": 4}},
    "root": {"task": "MoveTo", "speed": {"variable": "RunSpeed"}, "targetPosition": [40, 0, 0]}})",
       &mover);
  Frame();  // path pending
  Frame();
  EXPECT_EQ(mover.speed, 4.0F);
  EXPECT_NEAR(mover.position.x, 2.0F, 1e-5F);
  tree->Variables().SetValue("RunSpeed", 2.0F);  // a slowing effect lands mid-run
  Frame();
  EXPECT_EQ(mover.speed, 2.0F);
  EXPECT_NEAR(mover.position.x, 3.0F, 1e-5F);
  tree->Variables().SetValue("RunSpeed", 4.0F);  // and wears off
  Frame();
  EXPECT_NEAR(mover.position.x, 5.0F, 1e-5F);

  // A speed of the task's own is handed over once: what sets the mover's speed meanwhile
  // (a derived task, the host) is not undone every update.
  Make(R"({"root": {"task": "MoveTo", "speed": 3, "targetPosition": [-40, 0, 0]}})", &mover);
  Frame();
  EXPECT_EQ(mover.speed, 3.0F);
  mover.SetSpeed(9);
  Frame();
  EXPECT_EQ(mover.speed, 9.0F);
}

TEST_F(Movement, TheArrivalTestUsesTheArriveDistanceAndNeverAPendingPath) {
  Make(R"({"root": {"task": "StepAside", "distance": 3, "speed": 1, "arriveDistance": 1.5}})",
       &mover);
  EXPECT_EQ(Frame(1.0F), Status::Running);  // pending: its remaining distance means nothing
  EXPECT_EQ(Frame(1.0F), Status::Running);  // 3 m left
  EXPECT_EQ(Frame(1.0F), Status::Running);  // 2 m left
  EXPECT_EQ(Frame(1.0F), Status::Success);  // 1 m left, within 1.5
  // The mover stands at 2 m and not 3: success stopped it before that frame's advance.
  EXPECT_NEAR(mover.position.x, 2.0F, 1e-5F);
}

TEST_F(Movement, AnUnreachableDestinationFailsAndTheMoverIsLeftAloneWhenAsked) {
  mover.reachable = false;
  Make(R"({"root": {"task": "MoveTo", "targetPosition": [5, 0, 0], "stopOnTaskEnd": false}})",
       &mover);
  EXPECT_EQ(Frame(), Status::Failure);
  // The fake starts out not stopped, so only a call to Stop could have changed this.
  EXPECT_FALSE(mover.stopped);
}

TEST_F(Movement, WithoutAMoverMovementFailsWithOneWarning) {
  Make(R"({"root": {"task": "MoveTo", "name": "Chase", "targetPosition": [5, 0, 0]}})");
  EXPECT_EQ(Tick(), Status::Failure);
  EXPECT_EQ(Tick(), Status::Failure);
  // Two failed runs but one warning: a repeating tree doesn't fill the log.
  EXPECT_EQ(log.Count(LogLevel::Warning), 1U);
  EXPECT_TRUE(
      log.Has(LogLevel::Warning, "behaviour tree \"test\": \"Chase\" has no mover on its object"));
}

TEST_F(Movement, AChaseStoppedByItsConditionStopsTheMover) {
  Make(R"({"variables": {"Sees": {"type": "bool", "value": true}},
    "root": {"task": "Selector", "children": [
      {"task": "Sequence", "abort": "both", "children": [
        {"task": "CompareVariable", "variable": "Sees", "value": true},
        {"task": "MoveTo", "targetPosition": [50, 0, 0]}]},
      {"task": "Wait", "duration": 100}]}})",
       &mover);
  // The first frame merely resolves the path; the second one walks.
  Frame();
  Frame();
  EXPECT_FALSE(mover.stopped);
  EXPECT_GT(mover.position.x, 0.0F);
  // With "abort": "both" the sequence goes on checking its condition while MoveTo runs, so this
  // change interrupts the chase at the next tick.
  tree->Variables().SetValue("Sees", false);
  Frame();
  // The aborted task is ended like a finished one, and that stops the mover. The selector then
  // falls back to the long Wait.
  EXPECT_TRUE(mover.stopped);
  const float x = mover.position.x;
  Frame();
  EXPECT_EQ(mover.position.x, x);
}

}  // namespace
}  // namespace behavior_test
