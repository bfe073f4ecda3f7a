/*
 * Runs the path console command through its registered handler, then takes the whole navigation
 * module through setup, start and release. The handler receives only an engine and text arguments
 * and has to find the navigation service through that engine. The tests therefore steer its answer
 * by whether a service exists and whether it has been given geometry.
 */
#include "engine/navigation/navigation_commands.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "engine/navigation/navigation_module.h"
#include "engine/navigation/navigation_service.h"
#include "tests/engine/navigation/nav_fixture.h"

namespace navigation_test {
namespace {

using engine::CommandReply;
using engine::ConsoleCommands;

class PathCommandTest : public ::testing::Test {
 protected:
  PathCommandTest() {
    engine.GetLog().SetEcho(false);
    engine::navigation::RegisterNavigationCommands(commands);
  }
  // Calls the handler directly, so the argument limits the command declares are checked here.
  // These checks don't stop the test: the handler runs even when the count is wrong.
  CommandReply Run(const ConsoleCommands::Args& args) {
    for (const auto& c : commands.Commands()) {
      if (c.name == "path") {
        EXPECT_GE(args.size(), c.minArgs);
        EXPECT_LE(args.size(), c.maxArgs);
        return c.handler(engine, args);
      }
    }
    ADD_FAILURE() << "no path command";
    return {};
  }
  engine::Engine engine;
  ConsoleCommands commands;
};

TEST_F(PathCommandTest, AnswersStatusCornersAndLength) {
  engine::navigation::NavigationService service(engine, {});
  service.settings = FixtureSettings();
  service.UseGeometry(FixtureGeometry(), "fixture");

  // The arguments are X1 Y1 Z1 X2 Y2 Z2. Both ends lie at z = -15, north of the room with nothing
  // between them, so the path is a single segment of 15 - (-15) = 30 m with two corners.
  const CommandReply straight = Run({"-15", "0", "-15", "15", "0", "-15"});
  ASSERT_TRUE(straight.ok) << straight.error;
  ASSERT_EQ(straight.lines.size(), 1U);
  const auto json = nlohmann::json::parse(straight.lines[0]);
  EXPECT_EQ(json["status"], "complete");
  ASSERT_EQ(json["corners"].size(), 2U);
  EXPECT_EQ(json["corners"][0][0], -15.0);
  EXPECT_EQ(json["corners"][1][2], -15.0);
  EXPECT_EQ(json["length"], 30.0);
  // Searching with rfind from position 0 matches only at the start of the line. It pins the order
  // of the keys, which the parsed object would not show.
  EXPECT_EQ(straight.lines[0].rfind("{\"status\":\"complete\",\"corners\":[[", 0), 0U);

  // The goal is the middle of the sealed box, so the path can only approach it.
  EXPECT_EQ(nlohmann::json::parse(Run({"-15", "0", "-15", "15", "0", "15"}).lines[0])["status"],
            "partial");
  // A start 50 m up is off the mesh. That is still an answer with a line of its own, not an error.
  EXPECT_EQ(Run({"0", "50", "0", "15", "0", "-15"}).lines[0],
            "{\"status\":\"invalid\",\"corners\":[],\"length\":0.0}");
}

TEST_F(PathCommandTest, BadNumbersAndAMissingMeshAreErrors) {
  struct Case {
    ConsoleCommands::Args args;
    const char* error;
  };
  // 1e39 is a well-formed number but beyond the largest float, about 3.4e38, and "6m" has text
  // left over after the number. No service exists yet, so the first four rows also show that the
  // numbers are checked before the service is looked up; the last row has good numbers and gets
  // that far.
  const Case cases[] = {
      {{"1", "2", "x", "4", "5", "6"}, "path: Z1 is not a finite number: \"x\""},
      {{"1", "2", "3", "nan", "5", "6"}, "path: X2 is not a finite number: \"nan\""},
      {{"1", "2", "3", "4", "1e39", "6"}, "path: Y2 is not a finite number: \"1e39\""},
      {{"1", "2", "3", "4", "5", "6m"}, "path: Z2 is not a finite number: \"6m\""},
      {{"1", "2", "3", "4", "5", "6"}, "path: the engine has no navigation service"},
  };
  for (const Case& c : cases) {
    const CommandReply reply = Run(c.args);
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.error, c.error);
  }
  // A service without geometry gives a different error from no service at all, so it is created
  // only after the loop.
  engine::navigation::NavigationService service(engine, {});
  EXPECT_EQ(Run({"1", "2", "3", "4", "5", "6"}).error,
            "path: there is no navigation mesh (no island is loaded)");
}

}  // namespace
}  // namespace navigation_test

namespace navigation_test {
namespace {

TEST(NavigationModule, BringsTheAgentTypeThePathCommandAndTheService) {
  engine::TypeRegistry types;
  ConsoleCommands commands;
  engine::ModuleRegistries registries;
  // Setup finds the type registry and the commands through registries, so both are provided before
  // it runs.
  registries.Provide(types);
  registries.Provide(commands);
  const engine::Module module = engine::navigation::NavigationModule();
  EXPECT_EQ(module.name, "engine/navigation");
  module.setup(registries);

  const engine::ComponentType* agent = types.Find("NavMeshAgent");
  ASSERT_NE(agent, nullptr);
  for (const char* field : {"speed", "acceleration", "angularSpeed", "stoppingDistance", "radius",
                            "height", "updatePosition", "updateRotation", "snapRadius"}) {
    EXPECT_NE(agent->FindField(field), nullptr) << field;
  }
  for (const char* property : {"RemainingDistance", "HasPath", "PathPending", "IsStopped"}) {
    EXPECT_NE(agent->FindProperty(property), nullptr) << property;
  }
  ASSERT_EQ(commands.Commands().size(), 1U);
  EXPECT_EQ(commands.Commands()[0].name, "path");

  engine::Engine engine;
  const auto dir = std::filesystem::temp_directory_path() / "keldara-nav-module";
  engine::ModuleStart start(engine, KELDARA_SOURCE_DIR "/content", dir);
  module.start(start);
  const auto* service = engine::navigation::NavigationService::Find(engine);
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(service->CachePath("island"), dir / "navigation" / "island.navmesh");
  // Releases what start tied to the engine while the engine is still alive. The service is gone
  // after this, so the pointer above must not be used again.
  engine::ReleaseInReverse(start.EngineBound());
  EXPECT_EQ(engine::navigation::NavigationService::Find(engine), nullptr);
}

}  // namespace
}  // namespace navigation_test
