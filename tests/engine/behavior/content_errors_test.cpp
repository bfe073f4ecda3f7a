/*
 * Feeds malformed trees to the loader and checks that the ContentError it throws names the file,
 * the JSON pointer of the fault and the reason. The table cases load from text through the fixture
 * and then check that the library holds no such tree. The last test writes files to a temporary
 * directory and loads them together, because there one bad file must also keep the good ones out.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "behavior_fixture.h"

namespace behavior_test {
namespace {

using engine::ContentError;

// One broken tree and the error it must raise. `path` is compared whole, while `message` is
// searched for within the error's text, so the wording around it may change freely.
struct BrokenCase {
  std::string name;
  std::string text;
  std::string path;     // JSON pointer of the problem
  std::string message;  // part of what is said
};

class BrokenTrees : public TreeFixture, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenTrees, AreRefusedNamingFileAndPlace) {
  const BrokenCase& c = GetParam();
  try {
    Make(c.text);
    // Reached if Make accepts the text. FAIL also returns from the test, so the checks below run
    // only after a refusal.
    FAIL() << "loaded";
  } catch (const ContentError& e) {
    // The fixture loads its text under the name "test", hence the same file name for all cases.
    EXPECT_EQ(e.File(), "behavior/test.json");
    EXPECT_EQ(e.Path(), c.path) << e.what();
    EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.what();
  }
  EXPECT_EQ(library.Find("test"), nullptr);  // nothing half-loaded
}

// The front part of a tree, left open after the comma in the children array. A case adds one task
// and then ]}} to close the array, the root and the document, so its task is always
// /root/children/1. It declares the bool Flag and the event Hit with one float for cases that need
// a wrong kind or a surplus argument. It must stay above kBroken, whose rows are built from it
// during static initialization, in order of definition.
const std::string kWaitIn = R"({"variables": {"Flag": {"type": "bool"}},
  "events": {"Hit": ["float"]}, "root": {"task": "Sequence", "children": [{"task": "Wait"}, )";

// The pointer goes as deep as the fault allows. A wrong or unknown field is named itself
// (/root/children/1/duraton), while a missing one is reported at the object that lacks it (/root
// for a Log without text). Array places count from 0, so the bad second argument of Hit is
// /events/Hit/1. Two rows rest on number ranges: 1e999 is beyond the largest double, about
// 1.8e308, and 1e10 is a valid double but beyond a 32-bit int, which ends at 2147483647.
const BrokenCase kBroken[] = {
    {"NotJson", R"({"root": )", "/root", "not valid JSON"},
    {"NumberBeyondADouble", R"({"root": {"task": "Wait", "duration": 1e999}})", "/root/duration",
     ""},
    {"NoRoot", R"({"variables": {}})", "", "expected \"root\""},
    {"UnknownTopKey", R"({"root": {"task": "Wait"}, "rot": 1})", "/rot", ""},
    {"RootNotATask", R"({"root": [1]})", "/root", "expected an object"},
    {"NoTaskType", R"({"root": {"children": []}})", "/root", "expected {\"task\": TYPE"},
    {"UnknownTaskType", kWaitIn + R"({"task": "Chase"}]}})", "/root/children/1/task",
     "there is no task type \"Chase\""},
    {"CompositeWithoutChildren", R"({"root": {"task": "Selector", "children": []}})", "/root",
     "needs \"children\""},
    {"DecoratorWithoutChild", R"({"root": {"task": "Inverter"}})", "/root", "needs \"child\""},
    {"LeafWithChildren", R"({"root": {"task": "Wait", "children": [{"task": "Wait"}]}})",
     "/root/children", "\"Wait\" has no field \"children\""},
    {"MisspeltField", kWaitIn + R"({"task": "Wait", "duraton": 2}]}})", "/root/children/1/duraton",
     "\"Wait\" has no field \"duraton\""},
    {"WrongValueKind", kWaitIn + R"({"task": "Wait", "duration": "long"}]}})",
     "/root/children/1/duration", "expected a finite number"},
    {"MissingVariable", kWaitIn + R"({"task": "Wait", "duration": {"variable": "Pause"}}]}})",
     "/root/children/1/duration/variable",
     "the tree has no variable \"Pause\" (expected a float variable)"},
    {"VariableOfAnotherKind", kWaitIn + R"({"task": "Wait", "duration": {"variable": "Flag"}}]}})",
     "/root/children/1/duration/variable",
     "the variable \"Flag\" is a bool variable, expected a float variable"},
    {"BindingWithMore",
     kWaitIn + R"({"task": "Wait", "duration": {"variable": "Flag", "x": 1}}]}})",
     "/root/children/1/duration/x", ""},
    {"UnknownVariableKind",
     R"({"variables": {"Prey": {"type": "Target"}}, "root": {"task": "Wait"}})",
     "/variables/Prey/type", "expected a variable kind"},
    {"VariableWithoutKind", R"({"variables": {"Prey": {"value": 1}}, "root": {"task": "Wait"}})",
     "/variables/Prey", "expected {\"type\""},
    {"VariableValueOfAnotherKind",
     R"({"variables": {"Speed": {"type": "float", "value": true}}, "root": {"task": "Wait"}})",
     "/variables/Speed/value", "expected"},
    {"IntBeyondItsRange",
     R"({"variables": {"Count": {"type": "int", "value": 1e10}}, "root": {"task": "Wait"}})",
     "/variables/Count/value", "expected"},
    {"ObjectWithAValue",
     R"({"variables": {"Target": {"type": "object", "value": "Player"}}, "root": {"task": "Wait"}})",
     "/variables/Target/value", "expected null or \"self\""},
    {"EventArgumentKind", R"({"events": {"Hit": ["float", "Damage"]}, "root": {"task": "Wait"}})",
     "/events/Hit/1", "expected a variable kind"},
    {"EventWithThreeArguments",
     R"({"events": {"Hit": ["float", "float", "float"]}, "root": {"task": "Wait"}})", "/events/Hit",
     "at most two"},
    {"UndeclaredEvent", kWaitIn + R"({"task": "ReceivedEvent", "event": "Death"}]}})",
     "/root/children/1/event", "the tree declares no event \"Death\""},
    {"StoredArgumentOfAnotherKind",
     kWaitIn + R"({"task": "ReceivedEvent", "event": "Hit", "storeArgument1": "Flag"}]}})",
     "/root/children/1/storeArgument1", "expected a float variable"},
    {"StoredArgumentBeyondTheEvent",
     kWaitIn + R"({"task": "ReceivedEvent", "event": "Hit", "storeArgument2": "Flag"}]}})",
     "/root/children/1/storeArgument2", "has 1 argument"},
    {"SentArgumentOfAnotherKind",
     kWaitIn + R"({"task": "SendEvent", "event": "Hit", "argument1": true}]}})",
     "/root/children/1/argument1", "expected"},
    {"UnknownAbort",
     R"({"root": {"task": "Sequence", "abort": "always", "children": [{"task": "Wait"}]}})",
     "/root/abort", "expected one of \"none\", \"self\", \"lowerPriority\", \"both\""},
    {"ParallelWithAborts",
     R"({"root": {"task": "Parallel", "abort": "self", "children": [{"task": "Wait"}]}})",
     "/root/abort", "takes no conditional aborts"},
    {"OrderingABool",
     kWaitIn +
         R"({"task": "CompareVariable", "variable": "Flag", "comparison": "<", "value": true}]}})",
     "/root/children/1/comparison", "compares with == or != only"},
    {"SetVariableWithoutValue", kWaitIn + R"({"task": "SetVariable", "variable": "Flag"}]}})",
     "/root/children/1", "expected the field \"value\""},
    {"SetUnknownVariable",
     kWaitIn + R"({"task": "SetVariable", "variable": "Flg", "value": true}]}})",
     "/root/children/1/variable", "the tree has no variable \"Flg\""},
    {"MoveToWithoutTarget", R"({"root": {"task": "MoveTo", "speed": 2}})", "/root",
     "expected \"target\""},
    {"LogWithoutText", R"({"root": {"task": "Log", "level": "info"}})", "/root",
     "expected the field \"text\""},
    {"RepeaterCountZero",
     R"({"root": {"task": "Repeater", "count": 0, "child": {"task": "Wait"}}})", "/root/count",
     "at least 1"},
};

// The names show up in the test list and can be used to filter a single broken case, so they must
// be unique.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenTrees, ::testing::ValuesIn(kBroken),
                         [](const auto& info) { return info.param.name; });

// Doesn't use the fixture: it needs a library that reads from disk, with a registry of its own.
TEST(TreeDirectory, ABrokenFileIsNamedAndNoTreeOfTheLoadIsAdded) {
  // The process id keeps test processes running at the same time out of each other's directory.
  const auto dir =
      std::filesystem::temp_directory_path() / ("keldara_trees_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // Each stream is a temporary, so its file is flushed and closed at the end of the statement,
  // before the directory is read.
  std::ofstream(dir / "good.json") << R"({"root": {"task": "Wait"}})";
  // Valid JSON with an unknown task type, so the load fails at building the task and not at
  // parsing.
  std::ofstream(dir / "bad.json") << R"({"root": {"task": "Wiat"}})";
  // Declared before the library that is built on it, and so destroyed after it.
  engine::behavior::TaskRegistry registry;
  RegisterTestTasks(registry);
  engine::behavior::TreeLibrary library(registry);
  try {
    library.LoadDirectory(dir);
    FAIL();
  } catch (const ContentError& e) {
    // The file is named as behavior/ plus its own name, not by the temporary directory it came
    // from.
    EXPECT_EQ(e.File(), "behavior/bad.json");
    EXPECT_EQ(e.Path(), "/root/task");
  }
  // The good file must be absent whichever of the two was read first.
  EXPECT_EQ(library.Find("good"), nullptr);
  std::filesystem::remove(dir / "bad.json");
  // Loading again on the same library shows that the refused load left nothing in the way, and
  // that good.json was missing above because of its neighbour and not through a fault of its own.
  library.LoadDirectory(dir);
  EXPECT_NE(library.Find("good"), nullptr);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace behavior_test
