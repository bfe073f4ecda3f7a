/*
 * Checks how a composite's "abort" setting lets a changed condition interrupt a branch that is
 * already running. Each test builds a tree from JSON, changes a variable and ticks; the change
 * takes effect during the next tick, not when the variable is set. Probes that answer "running"
 * stand in for long actions, and their start and end counts show that a branch was left and
 * entered properly and not just skipped. The modes "self", "lowerPriority", "both" and "none" are
 * run on the same hunter tree, followed by trees with other condition layouts.
 */
#include <gtest/gtest.h>

#include <string>

#include "behavior_fixture.h"

namespace behavior_test {
namespace {

using engine::behavior::Status;

// A hunter: chase while it sees its target, else patrol. `abort` is the chase branch's.
std::string Hunter(const std::string& abort) {
  // The raw string is split inside the quotes of the "abort" value: the first part ends with the
  // opening quote and the last begins with the closing one, so `abort` is passed without quotes.
  return R"({"variables": {"Sees": {"type": "bool", "value": false}},
    "root": {"task": "Selector", "children": [
      {"task": "Sequence", "name": "Hunt", "abort": ")" +
         abort + R"(", "children": [
        {"task": "CompareVariable", "name": "SeesTarget", "variable": "Sees", "value": true},
        {"task": "Probe", "name": "Chase", "answers": ["running"]}]},
      {"task": "Probe", "name": "Patrol", "answers": ["running"]}]}})";
}

// IsRunning is asked of the probes themselves, so a test sees which leaf is active and not only
// what the root answered.
class Aborts : public TreeFixture {
 protected:
  void See(bool sees) { tree->Variables().SetValue("Sees", sees); }
  bool Chasing() { return ProbeNamed("Chase").IsRunning(); }
  bool Patrolling() { return ProbeNamed("Patrol").IsRunning(); }
};

TEST_F(Aborts, SelfStopsChasingTheTickTheConditionFlips) {
  Make(Hunter("self"));
  See(true);
  Tick();
  EXPECT_TRUE(Chasing());
  Tick();
  EXPECT_TRUE(Chasing());
  See(false);
  // The sequence is already at its third child, yet "self" makes it check SeesTarget again first.
  // The check fails, the chase is ended and the sequence fails with it.
  Tick();
  EXPECT_FALSE(Chasing());
  EXPECT_EQ(ProbeNamed("Chase").ends, 1);
  EXPECT_TRUE(Patrolling());  // the selector goes on to the next branch in the same tick
}

TEST_F(Aborts, WithoutAbortsTheChaseRunsOnAfterTheConditionFlips) {
  Make(Hunter("none"));
  See(true);
  Tick();
  See(false);
  // With "none" the sequence goes on at its running child and does not look at SeesTarget again,
  // however many ticks follow.
  Tick();
  Tick();
  EXPECT_TRUE(Chasing());
  EXPECT_FALSE(Patrolling());
}

TEST_F(Aborts, LowerPriorityInterruptsThePatrolWhenTheConditionTurnsTrue) {
  Make(Hunter("lowerPriority"));
  // Sees starts out false, so the hunt fails at its condition and the selector falls through to
  // the patrol.
  Tick();
  EXPECT_TRUE(Patrolling());
  Tick();
  EXPECT_TRUE(Patrolling());
  See(true);
  // One tick does the whole change: the patrol gets its end call and the chase its first start.
  Tick();
  EXPECT_FALSE(Patrolling());
  EXPECT_EQ(ProbeNamed("Patrol").ends, 1);
  EXPECT_TRUE(Chasing());
  EXPECT_EQ(ProbeNamed("Chase").starts, 1);
  // Lower priority only: losing sight does not stop the chase.
  See(false);
  Tick();
  EXPECT_TRUE(Chasing());
}

TEST_F(Aborts, BothChasesAndPatrolsAsTheConditionFlipsBackAndForth) {
  Make(Hunter("both"));
  for (int round = 1; round <= 3; ++round) {
    See(true);
    Tick();
    EXPECT_TRUE(Chasing()) << round;
    EXPECT_FALSE(Patrolling()) << round;
    See(false);
    Tick();
    EXPECT_FALSE(Chasing()) << round;
    EXPECT_TRUE(Patrolling()) << round;
  }
  // Each round starts and ends one chase and starts one patrol. The third patrol is still running
  // here, so its ends would be 2, not 3.
  EXPECT_EQ(ProbeNamed("Chase").starts, 3);
  EXPECT_EQ(ProbeNamed("Chase").ends, 3);
  EXPECT_EQ(ProbeNamed("Patrol").starts, 3);
}

TEST_F(Aborts, ALowerPriorityAbortWatchesALaterConditionOfItsBranch) {
  // The condition that changes is the second of the branch; the first keeps passing.
  Make(R"({"variables": {"Alive": {"type": "bool", "value": true},
                         "Sees": {"type": "bool", "value": false}},
    "root": {"task": "Selector", "children": [
      {"task": "Sequence", "abort": "lowerPriority", "children": [
        {"task": "CompareVariable", "name": "IsAlive", "variable": "Alive", "value": true},
        {"task": "CompareVariable", "name": "SeesTarget", "variable": "Sees", "value": true},
        {"task": "Probe", "name": "Chase", "answers": ["running"]}]},
      {"task": "Probe", "name": "Patrol", "answers": ["running"]}]}})");
  // IsAlive passes and SeesTarget fails, so the branch is given up at its second child. That is
  // the condition the abort has to keep watching.
  Tick();
  EXPECT_TRUE(Patrolling());
  See(true);
  Tick();
  EXPECT_TRUE(Chasing());
  EXPECT_FALSE(Patrolling());
}

TEST_F(Aborts, AnInvertedConditionGuardsToo) {
  // Stand still while stunned: the walk stops as soon as "Stuned" is set.
  Make(R"({"variables": {"Stuned": {"type": "bool", "value": false}},
    "root": {"task": "Selector", "children": [
      {"task": "Sequence", "abort": "both", "children": [
        {"task": "Inverter", "child":
          {"task": "CompareVariable", "variable": "Stuned", "value": true}},
        {"task": "Probe", "name": "Chase", "answers": ["running"]}]},
      {"task": "Probe", "name": "Patrol", "answers": ["running"]}]}})");
  // The comparison fails while "Stuned" is false and the inverter turns that into success, so the
  // walk starts. The abort must treat the inverter and its child as one condition.
  Tick();
  EXPECT_TRUE(Chasing());
  tree->Variables().SetValue("Stuned", true);
  Tick();
  EXPECT_FALSE(Chasing());
  EXPECT_TRUE(Patrolling());
  tree->Variables().SetValue("Stuned", false);
  // The branch is taken back from the patrol, which is the lower-priority half of "both".
  Tick();
  EXPECT_TRUE(Chasing());
}

TEST_F(Aborts, SelfOnASelectorTakesTheHigherBranchWhenItsConditionTurnsTrue) {
  Make(R"({"variables": {"Alarm": {"type": "bool", "value": false}},
    "root": {"task": "Selector", "abort": "self", "children": [
      {"task": "CompareVariable", "variable": "Alarm", "value": true},
      {"task": "Probe", "name": "Patrol", "answers": ["running"]}]}})");
  EXPECT_EQ(Tick(), Status::Running);
  tree->Variables().SetValue("Alarm", true);
  // The alarm check is the selector's first child and now succeeds, so the selector and the whole
  // tree finish with success. The patrol is ended on the way.
  EXPECT_EQ(Tick(), Status::Success);
  EXPECT_FALSE(Patrolling());
  EXPECT_EQ(ProbeNamed("Patrol").ends, 1);
}

}  // namespace
}  // namespace behavior_test
