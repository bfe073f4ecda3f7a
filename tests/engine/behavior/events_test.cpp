/*
 * Sends events into one shared tree text and checks what its variables, tasks and handlers make of
 * them. Arguments are stored and handlers called during SendEvent itself, while a ReceivedEvent
 * task answers at the next tick. The tree's three branches run in parallel, each inside an
 * UntilSuccess, so each goes on waiting until its own event arrives.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "behavior_fixture.h"

namespace behavior_test {
namespace {

using engine::LogLevel;
using engine::behavior::Status;
using engine::behavior::VariableError;

// A tree that waits for "Death", takes "Hit" (an amount) and "TakeDamage" (an amount and
// a place), and says "Disable" (a number) once it has died.
const char* kEventTree = R"({
  "variables": {"Damage": {"type": "float"}, "From": {"type": "vector3"},
                "Code": {"type": "int", "value": 7}},
  "events": {"Death": [], "Hit": ["float"], "TakeDamage": ["float", "vector3"],
             "Disable": ["int"]},
  "root": {"task": "Parallel", "children": [
    {"task": "UntilSuccess", "child": {"task": "Sequence", "children": [
      {"task": "ReceivedEvent", "name": "Died", "event": "Death"},
      {"task": "SendEvent", "event": "Disable", "argument1": {"variable": "Code"}}]}},
    {"task": "UntilSuccess", "child":
      {"task": "ReceivedEvent", "name": "WasHit", "event": "Hit", "storeArgument1": "Damage"}},
    {"task": "UntilSuccess", "child":
      {"task": "ReceivedEvent", "name": "Hurt", "event": "TakeDamage",
       "storeArgument1": "Damage", "storeArgument2": "From"}}]}})";

class Events : public TreeFixture {
 protected:
  // Looks a task up by its "name" in the JSON. The result is dereferenced at once, so the name
  // must be one the tree has.
  Status StatusOf(const std::string& task) { return FindTask(tree->Root(), task)->LastStatus(); }
};

TEST_F(Events, NoArgumentEventIsReceivedOnceAndTheTreeSendsItsOwn) {
  Make(kEventTree);
  std::vector<int> disabled;
  auto handler = tree->OnEvent<int>("Disable", [&](const int& code) { disabled.push_back(code); });
  // A first tick without an event: the task fails, and UntilSuccess keeps its branch alive for the
  // event to come.
  Tick();
  EXPECT_EQ(StatusOf("Died"), Status::Failure);
  EXPECT_TRUE(tree->SendEvent("Death"));
  EXPECT_TRUE(disabled.empty());  // received now, acted on at the next update
  Tick();
  EXPECT_EQ(StatusOf("Died"), Status::Success);
  // 7 is the value of Code, bound to the event's argument. Receiving and sending happen in the
  // same tick, as the sequence goes straight on to its second child.
  EXPECT_EQ(disabled, std::vector<int>{7});
  Tick();
  EXPECT_EQ(disabled.size(), 1U);  // its branch is done
}

TEST_F(Events, OneAndTwoArgumentsGoIntoTheNamedVariables) {
  Make(kEventTree);
  Tick();
  EXPECT_TRUE(tree->SendEvent("Hit", 12.5F));
  // Read before any tick: the argument is already in the variable when SendEvent returns.
  EXPECT_FLOAT_EQ(tree->Variables().Value<float>("Damage"), 12.5F);
  EXPECT_TRUE(tree->SendEvent("TakeDamage", 3.0F, glm::vec3(1, 0, -2)));
  // Both events store into Damage, so the later 3 replaces 12.5.
  EXPECT_FLOAT_EQ(tree->Variables().Value<float>("Damage"), 3.0F);
  EXPECT_EQ(tree->Variables().Value<glm::vec3>("From"), glm::vec3(1, 0, -2));
  Tick();
  EXPECT_EQ(StatusOf("WasHit"), Status::Success);
  EXPECT_EQ(StatusOf("Hurt"), Status::Success);
}

TEST_F(Events, HandlersByNameHearOnlyTheirEvent) {
  Make(kEventTree);
  int hits = 0;
  int deaths = 0;
  float last = 0;
  auto onHit = tree->OnEvent<float>("Hit", [&](const float& amount) {
    ++hits;
    last = amount;
  });
  // An event without arguments takes an empty type list and a handler without parameters.
  auto onDeath = tree->OnEvent<>("Death", [&] { ++deaths; });
  tree->SendEvent("Hit", 2.0F);
  tree->SendEvent("Hit", 4.0F);
  tree->SendEvent("Death");
  // No tick has run; the handlers were called from within SendEvent.
  EXPECT_EQ(hits, 2);
  EXPECT_EQ(last, 4.0F);
  EXPECT_EQ(deaths, 1);
  // Resetting the handle ends the listening, so the next Hit leaves the count at 2.
  onHit.Reset();
  tree->SendEvent("Hit", 1.0F);
  EXPECT_EQ(hits, 2);
}

TEST_F(Events, AWrongEventOrWrongArgumentsAreRefusedWithTheReason) {
  Make(kEventTree);
  EXPECT_FALSE(tree->SendEvent("Help", 1.0F));
  EXPECT_TRUE(log.Has(LogLevel::Error, "behaviour tree \"test\" has no event \"Help\""));
  // The literal 1 is an int, and it is not converted to the declared float.
  EXPECT_FALSE(tree->SendEvent("Hit", 1));
  EXPECT_TRUE(log.Has(LogLevel::Error,
                      "the event \"Hit\" of behaviour tree \"test\" takes (float), not (int)"));
  // One argument where two are declared: the event is refused as a whole, before its first
  // argument is stored.
  EXPECT_FALSE(tree->SendEvent("TakeDamage", 1.0F));
  EXPECT_EQ(tree->Variables().Value<float>("Damage"), 0.0F);  // nothing was stored
  // Sending wrongly returns false and logs, but asking to listen wrongly throws.
  EXPECT_THROW((void)tree->OnEvent<int>("Hit", [](const int&) {}), VariableError);
  EXPECT_THROW((void)tree->OnEvent<>("Help", [] {}), VariableError);
}

// An event sent while the tree is stopped is not kept for later: after Start the task still finds
// nothing.
TEST_F(Events, AStoppedTreeDoesNotListen) {
  Make(kEventTree);
  tree->Stop();
  tree->SendEvent("Death");
  tree->Start();
  Tick();
  EXPECT_EQ(StatusOf("Died"), Status::Failure);
}

}  // namespace
}  // namespace behavior_test
