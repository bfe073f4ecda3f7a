/*
 * Takes the behaviour module through its two phases, setup and start, against a temporary content
 * directory. Setup fills the registries with the component type and the stock tasks; start reads
 * the tree files and publishes them as a library among the engine's services. The order matters:
 * task names must be registered and the files written before start, since trees are resolved
 * against the registry as they load.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/behavior/behavior_module.h"
#include "engine/behavior/stock_tasks.h"
#include "engine/behavior/task_registry.h"
#include "engine/behavior/tree_definition.h"
#include "engine/content/content_error.h"
#include "engine/core/engine.h"
#include "engine/core/type_registry.h"

namespace {

// Provides both registries but leaves setup and start to the tests, so that a test can add files
// or tasks between the two.
class BehaviorModuleTest : public ::testing::Test {
 protected:
  BehaviorModuleTest() {
    registries.Provide(types);
    registries.Provide(tasks);
    // Makes the content directory and its subfolder in one go; Write cannot create folders.
    std::filesystem::create_directories(content / "behavior");
    engine.GetLog().SetEcho(false);
  }
  ~BehaviorModuleTest() override { std::filesystem::remove_all(content); }
  void Write(const std::string& file, const std::string& text) {
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // start reads it.
    std::ofstream(content / "behavior" / file) << text;
  }

  engine::TypeRegistry types;
  engine::behavior::TaskRegistry tasks;
  engine::ModuleRegistries registries;
  engine::Module module = engine::behavior::BehaviorModule();
  // The process id keeps test processes running at the same time out of each other's directory.
  std::filesystem::path content = std::filesystem::temp_directory_path() /
                                  ("keldara_behavior_module_" + std::to_string(::getpid()));
  engine::Engine engine;
};

TEST_F(BehaviorModuleTest, RegistersTheComponentAndStockTasksAndLoadsTheTrees) {
  EXPECT_EQ(module.name, "engine/behavior");
  module.setup(registries);
  EXPECT_NE(types.Find("BehaviorTree"), nullptr);
  for (const char* task :
       {"Sequence", "Selector", "Parallel", "RandomSelector", "Inverter", "Repeater",
        "UntilFailure", "UntilSuccess", "Cooldown", "Wait", "SetVariable", "CompareVariable",
        "ReceivedEvent", "SendEvent", "Log", "MoveTo"}) {
    EXPECT_TRUE(tasks.Has(task)) << task;
  }
  Write("wolf.json", R"({"root": {"task": "Wait"}})");
  engine::ModuleStart start(engine, content);
  module.start(start);
  const auto* library = engine.GetServices().Find<engine::behavior::TreeLibrary>();
  ASSERT_NE(library, nullptr);
  // The tree's name is its file name without the extension.
  EXPECT_NE(library->Find("wolf"), nullptr);
}

TEST_F(BehaviorModuleTest, ABrokenTreeStopsTheStartNamingItsFile) {
  module.setup(registries);
  // No variable "Pause" is declared. The error's path leads to the exact spot: root, its duration,
  // the variable named there.
  Write("wolf.json", R"({"root": {"task": "Wait", "duration": {"variable": "Pause"}}})");
  engine::ModuleStart start(engine, content);
  try {
    module.start(start);
    // Reached only if start returns normally, which would mean the broken tree was accepted.
    FAIL();
  } catch (const engine::ContentError& e) {
    EXPECT_EQ(e.File(), "behavior/wolf.json");
    EXPECT_EQ(e.Path(), "/root/duration/variable");
  }
}

TEST_F(BehaviorModuleTest, TheGamesTasksAreAddedToTheSameRegistry) {
  module.setup(registries);
  // A game module's setup, after this one.
  registries.Get<engine::behavior::TaskRegistry>().Add<engine::behavior::Wait>("Linger");
  Write("deer.json", R"({"root": {"task": "Linger"}})");
  engine::ModuleStart start(engine, content);
  module.start(start);
  EXPECT_NE(engine.GetServices().Find<engine::behavior::TreeLibrary>()->Find("deer"), nullptr);
}

TEST(BehaviorModuleSetup, NeedsATaskRegistry) {
  // Built by hand because the fixture would already have provided the task registry whose absence
  // is tested.
  engine::TypeRegistry types;
  engine::ModuleRegistries registries;
  registries.Provide(types);
  EXPECT_THROW(engine::behavior::BehaviorModule().setup(registries), std::logic_error);
}

}  // namespace
