/*
 * Builds behaviour trees from JSON text and checks how their variables are declared, read,
 * written, shared between tasks and reset. The fixture's Make parses the text, builds the tree
 * "test" and starts it; a test then works on the tree's variables from code, ticks it, or does
 * both. Kinds and tasks of the tests' own go into the same registry as the stock ones, and must be
 * there before Make reads content that names them. Mistakes are checked by the text of their
 * errors, so a reworded message breaks these tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "behavior_fixture.h"
#include "engine/behavior/variables.h"

namespace behavior_test {
namespace {

using engine::ContentError;
using engine::behavior::Status;
using engine::behavior::VariableError;

// A type of the game's: the engine knows nothing of it.
struct Quarry {
  int id = 0;
  // EXPECT_EQ needs this to compare two values of the kind.
  bool operator==(const Quarry&) const = default;
};

class Variables : public TreeFixture {
 protected:
  Variables() {
    // The first function reads a value from content and accepts only null, so content can declare
    // a Quarry but not give it an id. The second turns a value into JSON for the dump, which is
    // why a fresh one shows as 0.
    registry.Variables().Add<Quarry>(
        "Quarry",
        [](const engine::behavior::Json& j) {
          if (!j.is_null()) throw std::runtime_error("expected null");
          return Quarry{};
        },
        [](const Quarry& q) { return engine::behavior::Json(q.id); });
  }
};

TEST_F(Variables, EachKindReadsItsValueFromContentAndShowsIt) {
  Make(R"({"variables": {
      "Range": {"type": "float", "value": 2.5},
      "Count": {"type": "int", "value": -3},
      "Stuned": {"type": "bool", "value": true},
      "Home": {"type": "vector3", "value": [1, 2, 3]},
      "TargetObject": {"type": "object"},
      "Prey": {"type": "Quarry"},
      "Unset": {"type": "float"}},
    "root": {"task": "Wait"}})");
  const auto& v = tree->Variables();
  EXPECT_FLOAT_EQ(v.Value<float>("Range"), 2.5F);
  EXPECT_EQ(v.Value<int>("Count"), -3);
  EXPECT_TRUE(v.Value<bool>("Stuned"));
  EXPECT_EQ(v.Value<glm::vec3>("Home"), glm::vec3(1, 2, 3));
  // An object variable declared without a value is an empty reference, shown as null in the dump.
  EXPECT_FALSE(v.Value<engine::Ref<engine::GameObject>>("TargetObject"));
  EXPECT_EQ(v.Value<Quarry>("Prey"), Quarry{});
  EXPECT_EQ(v.Value<float>("Unset"), 0.0F);
  // The numbers compare exactly because each of them, 2.5 included, has an exact float form.
  EXPECT_EQ(tree->Dump()["variables"],
            engine::behavior::Json::parse(R"({"Range": 2.5, "Count": -3, "Stuned": true,
              "Home": [1, 2, 3], "TargetObject": null, "Prey": 0, "Unset": 0})"));

  // What play wrote goes back to the content's values on a reset.
  const engine::behavior::Json built = tree->Dump()["variables"];
  auto& w = tree->Variables();
  // The argument's type selects the kind, hence the F: a plain 9.0 would be a double, not the
  // float this variable holds.
  w.SetValue("Range", 9.0F);
  w.SetValue("Stuned", false);
  w.SetValue("Home", glm::vec3(7));
  w.SetValue("Prey", Quarry{4});
  w.SetValue("Unset", 1.0F);
  // Makes sure the writes took effect; otherwise the comparison after the reset would pass with
  // nothing undone.
  ASSERT_NE(tree->Dump()["variables"], built);
  tree->ResetVariables();
  EXPECT_EQ(tree->Dump()["variables"], built);
}

TEST_F(Variables, CodeNamingAMissingVariableOrAnotherKindIsToldWhich) {
  Make(
      R"({"variables": {"AttackRange": {"type": "float", "value": 1}}, "root": {"task": "Wait"}})");
  auto& v = tree->Variables();
  try {
    v.Get<float>("RunSpeed");
    // Reached only if the call above did not throw.
    FAIL();
  } catch (const VariableError& e) {
    EXPECT_STREQ(e.what(), "behaviour tree \"test\" has no float variable \"RunSpeed\"");
  }
  try {
    // A bool is not converted to 1.0 for a float variable: the kinds must match, and the message
    // names both.
    v.SetValue("AttackRange", true);
    FAIL();
  } catch (const VariableError& e) {
    EXPECT_STREQ(e.what(),
                 "behaviour tree \"test\" has the variable \"AttackRange\" as float, not bool");
  }
  try {
    v.Get<Quarry>("AttackRange");
    FAIL();
  } catch (const VariableError& e) {
    EXPECT_NE(std::string(e.what()).find("not Quarry"), std::string::npos) << e.what();
  }
  // Looking up without throwing: absent and other kinds are both null.
  EXPECT_EQ(v.Find<float>("RunSpeed"), nullptr);
  // Find asks for the exact kind too, so a float variable is not found as an int.
  EXPECT_EQ(v.Find<int>("AttackRange"), nullptr);
  EXPECT_NE(v.Find<float>("AttackRange"), nullptr);
}

TEST_F(Variables, TasksShareOneValueByReference) {
  Make(R"({"variables": {"Range": {"type": "float", "value": 1},
                         "Limit": {"type": "float", "value": 4},
                         "Prey": {"type": "Quarry"}, "Seen": {"type": "Quarry"}},
    "root": {"task": "Sequence", "children": [
      {"task": "SetVariable", "variable": "Range", "value": {"variable": "Limit"}},
      {"task": "SetVariable", "variable": "Seen", "value": {"variable": "Prey"}},
      {"task": "CompareVariable", "variable": "Range", "comparison": ">=", "value": 4},
      {"task": "Wait", "duration": {"variable": "Range"}}]}})");
  auto& v = tree->Variables();
  // Set from code because content cannot give a Quarry an id. It has to happen before the first
  // tick, in which the sequence copies Prey to Seen.
  v.SetValue("Prey", Quarry{42});
  // One tick carries the sequence through both copies and the comparison, 4 >= 4, and leaves it in
  // the wait.
  EXPECT_EQ(Tick(1.0F), Status::Running);
  EXPECT_FLOAT_EQ(v.Value<float>("Range"), 4.0F);
  EXPECT_EQ(v.Value<Quarry>("Seen").id, 42);  // the game's kind copies like the others
  // The wait reads the variable the first task wrote: 4 s.
  EXPECT_EQ(Tick(1.0F), Status::Running);
  EXPECT_EQ(Tick(1.0F), Status::Running);
  EXPECT_EQ(Tick(1.0F), Status::Running);
  // The tick that started the wait does not count towards it; the four since then add up to 4 s.
  // With the 1 from the content, the wait would have ended on the second tick.
  EXPECT_EQ(Tick(1.0F), Status::Success);
}

// One row of the table below: the variable Health, fixed at 5, stands on the left of the
// comparison and value on the right.
struct CompareCase {
  const char* comparison;
  float value;
  bool expected;
};

// Joins the tree fixture with a test parameter, so each row runs as a test of its own with a new
// registry and tree.
class Comparisons : public TreeFixture, public ::testing::WithParamInterface<CompareCase> {};

TEST_P(Comparisons, CompareVariableAnswers) {
  const CompareCase& c = GetParam();
  // The operator and the number are spliced into the JSON text. For "<" and 6 it asks whether 5 <
  // 6, so the task succeeds; to_string writes 6.000000, which is a valid JSON number.
  Make(std::string(R"({"variables": {"Health": {"type": "float", "value": 5}},
    "root": {"task": "CompareVariable", "variable": "Health", "comparison": ")") +
       c.comparison + R"(", "value": )" + std::to_string(c.value) + "}}");
  EXPECT_EQ(Tick(), c.expected ? Status::Success : Status::Failure);
}

// The value 5, equal to Health, is what separates the strict operators from the inclusive ones:
// "<" and ">" fail on it, "<=" and ">=" succeed.
INSTANTIATE_TEST_SUITE_P(Cases, Comparisons,
                         ::testing::Values(CompareCase{"==", 5, true}, CompareCase{"==", 4, false},
                                           CompareCase{"!=", 4, true}, CompareCase{"<", 6, true},
                                           CompareCase{"<", 5, false}, CompareCase{"<=", 5, true},
                                           CompareCase{">", 4, true}, CompareCase{">", 5, false},
                                           CompareCase{">=", 5, true},
                                           CompareCase{">=", 6, false}));

// A task of the game's that needs a variable by a fixed name.
class StandsStill final : public engine::behavior::Conditional {
 public:
  // Needs throws while the tree is being loaded if the variable is absent or of another kind. A
  // task that got through this therefore holds a valid pointer, and OnUpdate uses it without a
  // null check.
  void Configure(engine::behavior::TaskReader& reader) override {
    stuned_ = &reader.Needs<bool>("Stuned");
  }

 protected:
  Status OnUpdate() override { return stuned_->Value() ? Status::Success : Status::Failure; }

 private:
  // Points at the tree's variable and does not own it, so each update sees the value of that
  // moment.
  engine::behavior::VariableOf<bool>* stuned_ = nullptr;
};

TEST_F(Variables, LoadingNamesTheVariableATaskNeedsAndTheTreeLacks) {
  registry.Add<StandsStill>("StandsStill");
  try {
    Make(R"({"root": {"task": "Sequence", "children": [{"task": "StandsStill"}]}})");
    FAIL();
  } catch (const ContentError& e) {
    EXPECT_EQ(e.File(), "behavior/test.json");
    // The path leads to the task within the content, here the first child of the root, so that
    // whoever wrote the tree can find it.
    EXPECT_EQ(e.Path(), "/root/children/0");
    EXPECT_EQ(e.Message(), "this task needs the bool variable \"Stuned\", which the tree lacks");
  }
  try {
    // The right name with another kind is refused as well, with a message of its own that gives
    // the declared kind.
    Make(R"({"variables": {"Stuned": {"type": "int"}}, "root": {"task": "StandsStill"}})");
    FAIL();
  } catch (const ContentError& e) {
    EXPECT_EQ(e.Message(),
              "this task needs the bool variable \"Stuned\", which the tree declares as int");
  }
  // With a matching declaration the same task loads, and it succeeds because the variable is true.
  Make(R"({"variables": {"Stuned": {"type": "bool", "value": true}},
           "root": {"task": "StandsStill"}})");
  EXPECT_EQ(Tick(), Status::Success);
}

TEST(VariableKinds, AKindIsRegisteredOnce) {
  // A new registry already holds the stock kinds, so "float" is taken before anything is added
  // here. The empty functions are never called, since both additions are refused.
  engine::behavior::VariableTypes kinds;
  EXPECT_THROW(kinds.Add<double>("float", {}, {}), std::logic_error);  // the name is taken
  EXPECT_THROW(kinds.Add<float>("real", {}, {}), std::logic_error);    // so is the type
  EXPECT_NE(kinds.Find("vector3"), nullptr);
}

}  // namespace
}  // namespace behavior_test
