/*
 * Builds scenes out of several JSON part files and checks how the parts join: roots of the same
 * name are merged, and an error names the file and the place in it. Each test writes its files
 * under a temporary folder, then points a ContentLibrary at that folder and builds into a Scene. A
 * small registered component shows which field values arrived and whether they were there before
 * creation.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/scene_loader.h"
#include "engine/core/engine.h"

namespace engine {
namespace {

// The creation step copies count, so countWhenCreated tells what creation saw; -1 means that it
// has not run yet.
struct Counter : Component {
  int count = 0;
  int countWhenCreated = -1;
  void OnCreated() override { countWhenCreated = count; }
};

class ScenePartsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder carries the test's name, so the tests of this fixture do not share files.
    root = std::filesystem::path(::testing::TempDir()) /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Leftovers of an earlier run are removed first. The folders must exist before Write, because
    // an output stream does not create them.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "scenes" / "main");
    // Content can set only count. countWhenCreated is not registered as a field, so OnCreated
    // alone changes it.
    types.Register<Counter>("Counter").Field("count", &Counter::count);
  }
  void Write(const std::string& file, const std::string& text) {
    std::ofstream(root / file) << text;
  }
  // Returns the message of the ContentError, or an empty string when the scene builds. The library
  // and the scene are new in each call, so a part rewritten between calls is read afresh.
  std::string BuildError() {
    ContentLibrary content(root, types);
    Scene scene(engine, "Test", 0);
    try {
      content.BuildScene("scenes/main.json", scene);
    } catch (const ContentError& e) {
      return e.what();
    }
    return {};
  }

  std::filesystem::path root;
  TypeRegistry types;
  Engine engine;
};

TEST_F(ScenePartsTest, PartsExtendTheRootsOfEarlierParts) {
  Write("scenes/main.json", R"({"parts": ["main/a.json", "main/b.json"]})");
  Write("scenes/main/a.json", R"({"objects": [{"name": "Models", "children": [{"name": "A"}]}]})");
  Write("scenes/main/b.json", R"({"objects": [
      {"name": "Models", "components": [{"type": "Counter", "fields": {"count": 2}}],
       "children": [{"name": "B"}]},
      {"name": "Other"}]})");
  ContentLibrary content(root, types);
  Scene scene(engine, "Test", 0);
  content.BuildScene("scenes/main.json", scene);
  // "Models" stands in both parts but makes one root, and "Other" is the second. The merged root
  // has the children of both parts and the component that only the later part gives it.
  ASSERT_EQ(scene.Roots().size(), 2U);
  GameObject* models = scene.Find("Models");
  ASSERT_NE(models, nullptr);
  EXPECT_NE(scene.Find("Models/A"), nullptr);
  EXPECT_NE(scene.Find("Models/B"), nullptr);
  ASSERT_NE(models->GetComponent<Counter>(), nullptr);
  EXPECT_EQ(models->GetComponent<Counter>()->count, 2);
}

TEST_F(ScenePartsTest, ErrorsNameThePartAndThePlace) {
  struct Case {
    std::string b;
    std::string expected;
  };
  // In order: a field of the wrong type, an asset name used by two parts, a template on a root
  // that an earlier part already made, and an object where a list belongs.
  const Case cases[] = {
      {R"({"objects": [{"name": "X", "components": [{"type": "Counter", "fields": {"count": "two"}}]}]})",
       "scenes/main/b.json: /objects/0/components/0/fields/count"},
      {R"({"assets": {"Shared": {}}, "objects": []})",
       "the asset \"Shared\" is also defined in scenes/main/a.json"},
      {R"({"objects": [{"name": "Models", "template": "t"}]})",
       "scenes/main/b.json: /objects/0/template"},
      {R"({"objects": {}})", "scenes/main/b.json: /objects"},
  };
  Write("scenes/main.json", R"({"parts": ["main/a.json", "main/b.json"]})");
  Write("scenes/main/a.json", R"({"assets": {"Shared": {}}, "objects": [{"name": "Models"}]})");
  for (const Case& c : cases) {
    Write("scenes/main/b.json", c.b);
    const std::string error = BuildError();
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
  Write("scenes/main.json", R"({"parts": ["main/a.json", 3]})");
  // Places count from 0, so /parts/1 is the number 3. The fault is in the list itself, so the main
  // file is named.
  EXPECT_NE(BuildError().find("scenes/main.json: /parts/1"), std::string::npos) << BuildError();
}

TEST_F(ScenePartsTest, AChosenListOfPartsBuildsAsTheSceneDoesAndMayBeConfiguredFirst) {
  Write("scenes/main/a.json", R"({"assets": {"Shared": {"count": 4}},
      "objects": [{"name": "Models", "children": [{"name": "A"}]}]})");
  Write("scenes/main/b.json", R"({"objects": [{"name": "Unwanted"}]})");
  Write("scenes/main/c.json", R"({"objects": [{"name": "Models", "children": [
      {"name": "C", "components": [{"type": "Counter", "fields": {"count": 3}}]}]}]})");
  ContentLibrary content(root, types);
  Scene scene(engine, "Test", 0);
  bool configured = false;
  // These paths start at the content root, while the "parts" entries of a scene file above leave
  // out "scenes/".
  content.BuildParts({"scenes/main/a.json", "scenes/main/c.json"}, scene, [&](Scene& s) {
    Counter* counter = s.Find("Models/C")->GetComponent<Counter>();
    // A failed ASSERT leaves only this lambda; configured then stays false and the check after the
    // build fails too.
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->count, 3);              // every field is set
    EXPECT_EQ(counter->countWhenCreated, -1);  // and nothing is created yet
    counter->count = 7;                        // so a change here is what creation sees
    configured = true;
  });
  EXPECT_TRUE(configured);
  // b.json is not in the list, and the two chosen parts share the root "Models".
  ASSERT_EQ(scene.Roots().size(), 1U);
  EXPECT_NE(scene.Find("Models/A"), nullptr);
  EXPECT_EQ(scene.Find("Unwanted"), nullptr);
  EXPECT_EQ(scene.Find("Models/C")->GetComponent<Counter>()->countWhenCreated, 7);

  // Errors name the part's own file, as in a whole scene.
  Scene other(engine, "Other", 0);
  try {
    content.BuildParts({"scenes/main/a.json", "scenes/main/missing.json"}, other);
    ADD_FAILURE() << "a missing part built";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("scenes/main/missing.json"), std::string::npos)
        << e.what();
  }
}

}  // namespace
}  // namespace engine
