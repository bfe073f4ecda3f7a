/*
 * Tests the table that gives layers their names and turns names or numbers into bit masks, and the
 * physics settings a world reads from JSON. Good content is checked through lookups and layer
 * pairs. Bad content runs through tables of cases, each of which must throw std::invalid_argument
 * with a message containing the given text, so the wording that locates the mistake is under test
 * too.
 */
#include <gtest/gtest.h>

#include "engine/physics/layers.h"
#include "physics_fixture.h"

namespace physics_test {
namespace {

using engine::physics::kAllLayers;
using engine::physics::kDefaultRaycastLayers;
using engine::physics::LayerBit;
using engine::physics::LayerTable;
using Json = nlohmann::json;

TEST(LayerTable, NamesLayersAndBuildsMasks) {
  LayerTable table;
  EXPECT_EQ(table.Name(0), "Default");
  EXPECT_EQ(table.Name(2), "Ignore Raycast");
  EXPECT_EQ(table.Find("Ignore Raycast"), 2);
  EXPECT_EQ(kDefaultRaycastLayers & LayerBit(2), 0U);
  table.Read(Json::parse(R"({"Water": 4, "Player": 8})"));
  EXPECT_EQ(table.Mask({"Water", "Player"}), LayerBit(4) | LayerBit(8));
  // An array may mix names and numbers, and a number needs no name in the table: 9 has none here.
  EXPECT_EQ(table.ParseMask(Json::parse(R"(["Water", 9])")), LayerBit(4) | LayerBit(9));
  EXPECT_EQ(table.ParseMask(Json("Player")), LayerBit(8));
  // 48 is 16 + 32, the bits of layers 4 and 5. In the same way -1 has every bit set and stands for
  // all layers.
  EXPECT_EQ(table.ParseMask(Json(48)), LayerBit(4) | LayerBit(5));
  EXPECT_EQ(table.ParseMask(Json(-1)), kAllLayers);
  EXPECT_THROW(table.Mask({"Lava"}), std::invalid_argument);
}

TEST(LayerTable, BadContentIsReportedWithItsPlace) {
  LayerTable table;
  // isMask chooses the entry point: ParseMask for a mask, Read for a table of names. Text is
  // matched as a part of the message, so a row can leave out the beginning.
  const struct {
    const char* json;
    bool isMask;
    const char* message;
  } cases[] = {
      {R"({"Water": 40})", false, "layer \"Water\": layer 40 is outside 0..31"},
      {R"({"Water": "four"})", false, "layer \"Water\": expected a layer number"},
      {R"({"Default": 3})", false, "already used by layer 0"},
      {R"(["Default", "Lava"])", true, "layer mask [1]: unknown layer \"Lava\""},
      {R"([32])", true, "layer mask [0]: layer 32 is outside 0..31"},
      {R"({"a": 1})", true, "expected a number, a layer name or an array"},
  };
  for (const auto& c : cases) {
    try {
      if (c.isMask) {
        table.ParseMask(Json::parse(c.json));
      } else {
        table.Read(Json::parse(c.json));
      }
      // Reached only when nothing was thrown, so content that is wrongly accepted fails the test
      // instead of passing unnoticed.
      ADD_FAILURE() << c.json << " was accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << c.json << " gave: " << e.what();
    }
  }
}

TEST_F(PhysicsFixture, SettingsFromContent) {
  // The collision pairs use names that "layers" defines further down, so the result must not
  // depend on the order of the keys. The pair [8, 8] stops a layer from colliding with itself.
  world.Configure(Json::parse(R"({
    "ignoreLayerCollisions": [["Player", "Water"], [8, 8]],
    "layers": {"Water": 4, "Player": 8},
    "gravity": [0, -20, 0],
    "queriesHitTriggers": false
  })"));
  EXPECT_FALSE(world.LayersCollide(4, 8));
  EXPECT_FALSE(world.LayersCollide(8, 8));
  // A pair that is not listed still collides, even though layer 8 appears in both ignored pairs.
  EXPECT_TRUE(world.LayersCollide(0, 8));
  EXPECT_FLOAT_EQ(world.Gravity().y, -20.0F);
  EXPECT_FALSE(world.QueriesHitTriggers());
  EXPECT_EQ(world.Layers().Find("Water"), 4);

  // A misspelled key is an error and not skipped, and 1 does not pass for true.
  const struct {
    const char* json;
    const char* message;
  } bad[] = {
      {R"({"gravity": [0, -9]})", "physics settings: gravity: expected [x, y, z]"},
      {R"({"ignoreLayerCollisions": [["Lava", 0]]})",
       "ignoreLayerCollisions[0]: unknown layer \"Lava\""},
      {R"({"gravitty": [0, -9, 0]})", "unknown key \"gravitty\""},
      {R"({"queriesHitTriggers": 1})", "queriesHitTriggers: expected true or false"},
  };
  for (const auto& c : bad) {
    try {
      world.Configure(Json::parse(c.json));
      ADD_FAILURE() << c.json << " was accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << c.json << " gave: " << e.what();
    }
  }
}

}  // namespace
}  // namespace physics_test
