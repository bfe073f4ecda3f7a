/*
 * Builds small behaviour trees from JSON, ticks them, and compares the root's answers with a
 * written-out run. The leaves are mostly probes that give scripted answers and count their starts,
 * updates and ends. Table rows pass through one parameterized test; the tests after the table need
 * something a row can't express, such as a variable changed between ticks, a seeded draw or a stop
 * and restart. They use the tree, journal and random source held by the fixture, so the order
 * tests clear the journal before a run they look at.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "behavior_fixture.h"

namespace behavior_test {
namespace {

using engine::behavior::Status;
constexpr Status S = Status::Success;
constexpr Status F = Status::Failure;
constexpr Status R = Status::Running;

// One row of the table. The constructor lets a row leave out its last map; `ends` is then empty
// and the loop over it checks nothing.
struct RunCase {
  RunCase(std::string n, std::string r, std::vector<Status> t, std::map<std::string, int> s,
          std::map<std::string, int> e = {})
      : name(std::move(n)),
        root(std::move(r)),
        ticks(std::move(t)),
        starts(std::move(s)),
        ends(std::move(e)) {}
  std::string name;
  std::string root;                   // the tree's root task
  std::vector<Status> ticks;          // the root's answer at each tick (0.5 s apart)
  std::map<std::string, int> starts;  // how often each probe started
  std::map<std::string, int> ends;    // and ended (empty: not checked)
};

// Gives the JSON text of one probe. `answers` is pasted in without quotes, so it must itself be a
// JSON array, such as ["running", "success"]. `name` isn't escaped, so it must not hold a quote or
// a backslash.
std::string P(const std::string& name, const std::string& answers) {
  return R"({"task": "Probe", "name": ")" + name + R"(", "answers": )" + answers + "}";
}

class Composites : public TreeFixture, public ::testing::WithParamInterface<RunCase> {};

TEST_P(Composites, AnswerEachTickAndRunEachChildAsOften) {
  const RunCase& c = GetParam();
  // A row holds just the root task; wrapping it here leaves the tree's other settings at their
  // defaults, under which a finished tree starts again at the next tick.
  Make(R"({"root": )" + c.root + "}");
  std::vector<Status> got;
  // The row's own length sets the number of ticks, so one more expected answer also makes the run
  // one tick longer.
  for (std::size_t i = 0; i < c.ticks.size(); ++i) got.push_back(Tick(0.5F));
  EXPECT_EQ(got, c.ticks);
  // A count of 0 is a real check as well: it proves that a child after the deciding one was not
  // started.
  for (const auto& [probe, count] : c.starts) EXPECT_EQ(ProbeNamed(probe).starts, count) << probe;
  for (const auto& [probe, count] : c.ends) EXPECT_EQ(ProbeNamed(probe).ends, count) << probe;
}

// The rows expect a probe that starts again to answer from the front of its list. In UntilSuccess
// the answers are running, failure, then running again, which makes 2 starts in 3 ticks. A
// repeater runs its child once per tick, so a count of 3 reads R, R, S. Cooldown times follow from
// the 0.5 s ticks: with a duration of 1, a success at tick 1 blocks tick 2 (0.5 s later) and lets
// tick 3 (1 s later) run. With 0.6 the child ends at tick 2, tick 3 is refused and tick 4 starts
// it again.
const RunCase kCases[] = {
    {"SequenceAllSucceed",
     R"({"task": "Sequence", "children": [)" + P("a", R"(["success"])") + "," +
         P("b", R"(["success"])") + "]}",
     {S},
     {{"a", 1}, {"b", 1}}},
    {"SequenceStopsAtFailure",
     R"({"task": "Sequence", "children": [)" + P("a", R"(["failure"])") + "," +
         P("b", R"(["success"])") + "]}",
     {F},
     {{"a", 1}, {"b", 0}}},
    {"SequenceWaitsForRunningChildWithoutRerunningEarlierOnes",
     R"({"task": "Sequence", "children": [)" + P("a", R"(["success"])") + "," +
         P("b", R"(["running", "running", "success"])") + "]}",
     {R, R, S},
     {{"a", 1}, {"b", 1}}},
    {"SequenceStartsAgainAfterFinishing",
     R"({"task": "Sequence", "children": [)" + P("a", R"(["success"])") + "]}",
     {S, S, S},
     {{"a", 3}}},
    {"SelectorStopsAtSuccess",
     R"({"task": "Selector", "children": [)" + P("a", R"(["failure"])") + "," +
         P("b", R"(["success"])") + "," + P("c", R"(["success"])") + "]}",
     {S},
     {{"a", 1}, {"b", 1}, {"c", 0}}},
    {"SelectorFailsWhenAllFail",
     R"({"task": "Selector", "children": [)" + P("a", R"(["failure"])") + "," +
         P("b", R"(["running", "failure"])") + "]}",
     {R, F},
     {{"a", 1}, {"b", 1}}},
    {"ParallelSucceedsWhenAllHave",
     R"({"task": "Parallel", "children": [)" + P("a", R"(["running", "success"])") + "," +
         P("b", R"(["success"])") + "]}",
     {R, S},
     {{"a", 1}, {"b", 1}},
     {{"a", 1}, {"b", 1}}},
    {"ParallelFailsAtOnceAndEndsTheOthers",
     R"({"task": "Parallel", "children": [)" + P("a", R"(["running"])") + "," +
         P("b", R"(["running", "failure"])") + "]}",
     {R, F},
     {{"a", 1}, {"b", 1}},
     {{"a", 1}, {"b", 1}}},
    {"InverterTurnsSuccessIntoFailure",
     R"({"task": "Inverter", "child": )" + P("a", R"(["success"])") + "}",
     {F, F},
     {{"a", 2}}},
    {"InverterTurnsFailureIntoSuccess",
     R"({"task": "Inverter", "child": )" + P("a", R"(["failure"])") + "}",
     {S},
     {{"a", 1}}},
    {"InverterKeepsRunning",
     R"({"task": "Inverter", "child": )" + P("a", R"(["running", "failure"])") + "}",
     {R, S},
     {{"a", 1}}},
    {"RepeaterRunsItsCountOnePerTick",
     R"({"task": "Repeater", "count": 3, "child": )" + P("a", R"(["success"])") + "}",
     {R, R, S},
     {{"a", 3}}},
    {"RepeaterAnswersTheLastRun",
     R"({"task": "Repeater", "count": 2, "child": )" + P("a", R"(["failure"])") + "}",
     {R, F},
     {{"a", 2}}},
    {"RepeaterEndsOnFailureWhenAsked",
     R"({"task": "Repeater", "count": 5, "endOnFailure": true, "child": )" +
         P("a", R"(["failure"])") + "}",
     {F},
     {{"a", 1}}},
    {"RepeaterForEver",
     R"({"task": "Repeater", "repeatForever": true, "child": )" + P("a", R"(["success"])") + "}",
     {R, R, R, R},
     {{"a", 4}}},
    {"UntilFailureRepeatsUntilTheChildFails",
     R"({"task": "UntilFailure", "child": )" + P("a", R"(["running", "failure"])") + "}",
     {R, S},
     {{"a", 1}}},
    {"UntilSuccessSucceedsOnSuccess",
     R"({"task": "UntilSuccess", "child": )" + P("a", R"(["running", "failure"])") + "}",
     {R, R, R},
     {{"a", 2}}},
    {"CooldownFailsWithoutRunningWhileCooling",
     R"({"task": "Cooldown", "duration": 1, "child": )" + P("a", R"(["success"])") + "}",
     {S, F, S, F, S},
     {{"a", 3}}},
    {"CooldownCountsFromTheChildsEnd",
     R"({"task": "Cooldown", "duration": 0.6, "child": )" + P("a", R"(["running", "success"])") +
         "}",
     {R, S, F, R},
     {{"a", 2}}},
};

// The row's name becomes part of the test's name, so names must be unique and made of letters and
// digits, without spaces.
INSTANTIATE_TEST_SUITE_P(Cases, Composites, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

// A condition that holds keeps UntilFailure running; its failure is what makes the task succeed.
TEST_F(TreeFixture, UntilFailureStopsWhenItsConditionFails) {
  Make(R"({"variables": {"go": {"type": "bool", "value": true}},
           "root": {"task": "UntilFailure", "child":
             {"task": "CompareVariable", "variable": "go", "value": true}}})");
  EXPECT_EQ(Tick(), Status::Running);
  EXPECT_EQ(Tick(), Status::Running);
  // Set between two ticks on the loaded tree: the comparison reads the variable when it next runs,
  // so no reload is needed.
  tree->Variables().SetValue("go", false);
  EXPECT_EQ(Tick(), Status::Success);
}

// The orders in which a random selector of four failing children tried them, run by run.
std::vector<std::vector<std::string>> DrawnOrders(TreeFixture& f, std::uint64_t seed) {
  // Seeding comes before Make, so whatever the tree draws, while loading or while ticking, follows
  // from this seed.
  f.random.Seed(seed);
  f.journal.clear();
  std::string children;
  for (const char* n : {"a", "b", "c", "d"}) {
    // All four fail, which forces the selector through its whole order in each run.
    children += (children.empty() ? "" : ",") + P(n, R"(["failure"])");
  }
  f.Make(R"({"root": {"task": "RandomSelector", "children": [)" + children + "]}}");
  std::vector<std::vector<std::string>> orders;
  for (int run = 0; run < 10; ++run) {
    // Cleared before each tick so that the journal holds the names of one run, in the order they
    // were tried.
    f.journal.clear();
    EXPECT_EQ(f.Tick(), Status::Failure);
    orders.push_back(f.journal);
  }
  return orders;
}

TEST_F(TreeFixture, RandomSelectorTriesEveryChildOnceInAnOrderDrawnFromTheSeed) {
  const auto orders = DrawnOrders(*this, 1);
  // Taken by copy: sorting must not disturb `orders`, which is compared in its drawn order below.
  for (auto order : orders) {
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "d"}));
  }
  // At least two of the ten runs must differ, so the order is drawn per run and not once per tree.
  EXPECT_GT(std::set<std::vector<std::string>>(orders.begin(), orders.end()).size(), 1U);
  // The helper seeds and builds anew, so equal seeds must give the same ten orders.
  EXPECT_EQ(orders, DrawnOrders(*this, 1));
  EXPECT_NE(orders, DrawnOrders(*this, 2));
}

// All three children succeed, so whichever is drawn first ends the run and the journal holds one
// name.
TEST_F(TreeFixture, RandomSelectorStopsAtTheFirstSuccessOfItsOrder) {
  Make(R"({"root": {"task": "RandomSelector", "children": [)" + P("a", R"(["success"])") + "," +
       P("b", R"(["success"])") + "," + P("c", R"(["success"])") + "]}}");
  for (int run = 0; run < 6; ++run) {
    journal.clear();
    EXPECT_EQ(Tick(), Status::Success);
    EXPECT_EQ(journal.size(), 1U);
  }
}

TEST_F(TreeFixture, StoppingEndsTheRunningTasksAndATreeMayNotRepeat) {
  Make(R"({"repeat": false, "root": {"task": "Sequence", "children": [)" +
       P("a", R"(["running", "success"])") + "]}}");
  EXPECT_EQ(Tick(), Status::Running);
  tree->Stop();
  // Stop must end a task that is still running, or the probe would have a start without a matching
  // end.
  EXPECT_EQ(ProbeNamed("a").ends, 1);
  EXPECT_FALSE(ProbeNamed("a").IsRunning());
  EXPECT_EQ(Tick(), Status::Failure);  // stopped: nothing updates
  // The one update is from the tick before Stop.
  EXPECT_EQ(ProbeNamed("a").updates, 1);
  // Starting again begins the run from the front: the probe answers running, then success, as if
  // new.
  tree->Start();
  EXPECT_EQ(Tick(), Status::Running);
  EXPECT_EQ(Tick(), Status::Success);
  EXPECT_EQ(Tick(), Status::Success);  // done and not repeating
  // One start before Stop and one after it; the last tick added none.
  EXPECT_EQ(ProbeNamed("a").starts, 2);
}

}  // namespace
}  // namespace behavior_test
