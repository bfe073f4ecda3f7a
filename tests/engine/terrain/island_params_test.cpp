/*
 * Checks how island parameters are read from JSON, from the shipped file and from short texts
 * inside the tests. Good input is followed into the parsed fields, and for the shipped file on
 * into a generated island. Bad input must throw a ContentError whose message gives the file, the
 * path of the key and the problem, in that order. The parser takes the file name as an argument,
 * so these messages can be tested without touching the disk.
 */
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include "engine/terrain/island.h"

namespace {

using ::testing::HasSubstr;

TEST(IslandParamsTest, TheShippedIslandLoadsAndHasItsLakeAndScenery) {
  // The two string literals are joined at compile time, so the macro has to expand to a literal.
  const engine::IslandParams p =
      engine::LoadIslandParams(KELDARA_SOURCE_DIR "/content/world/island.json");
  // Parsing alone would not show that the lake fits or that every kind finds ground to stand on,
  // so the island is really generated.
  const engine::Island island = engine::GenerateIsland(p);
  EXPECT_TRUE(island.lake.has_value());
  for (const char* kind : {"tree", "pine", "rock", "bush"}) {
    EXPECT_TRUE(std::any_of(island.scenery.begin(), island.scenery.end(),
                            [&](const engine::ScatterInstance& s) { return s.kind == kind; }))
        << kind;
  }
}

TEST(IslandParamsTest, ReadsEveryField) {
  // The scatter rule leaves out its height limits, which are optional; kind and count are not, as
  // the next test shows.
  const engine::IslandParams p = engine::ParseIslandParams(R"({
    "seed": 9,
    "terrain": {"size": 300, "resolution": 65, "heightScale": 20, "seaLevel": -2, "seaDepth": 5,
                "noise": {"octaves": 3, "featureSize": 50, "lacunarity": 2.5, "persistence": 0.4},
                "falloff": {"start": 0.2, "end": 0.6, "coastline": 0.1}},
    "lake": null,
    "water": {"seaColor": "#ff8000", "alpha": 0.5},
    "scatter": [{"kind": "rock", "count": 3, "scale": [1, 2], "clustering": 0.5}]
  })",
                                                           "test.json");
  EXPECT_EQ(p.seed, 9U);
  EXPECT_EQ(p.resolution, 65);
  EXPECT_FLOAT_EQ(p.seaLevel, -2);
  EXPECT_EQ(p.noise.octaves, 3);
  EXPECT_FLOAT_EQ(p.falloff.end, 0.6F);
  // An explicit null means no lake.
  EXPECT_FALSE(p.lake.has_value());
  // The middle pair of #ff8000 is 0x80, which is 128 of 255.
  EXPECT_FLOAT_EQ(p.water.seaColor.g, 128.0F / 255);
  ASSERT_EQ(p.scatter.size(), 1U);
  EXPECT_EQ(p.scatter[0].kind, "rock");
  EXPECT_FLOAT_EQ(p.scatter[0].maxScale, 2);
}

TEST(IslandParamsTest, BrokenFilesNameTheFileTheKeyAndTheProblem) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // An empty object already fails at /seed, so the later cases carry a valid seed to reach their
  // own fault. Unknown keys are errors, which keeps a misspelt section from going unnoticed. In
  // the coastline case the limit is 1 - 0.3 = 0.7, and an end of 0.9 exceeds it. Array elements
  // are numbered from 0 in the path.
  const Case cases[] = {
      {"{", "isl.json: /: not valid JSON"},
      {"[]", "isl.json: /: expected an object"},
      {"{}", "isl.json: /seed: missing"},
      {R"({"seed": -1})", "isl.json: /seed: expected a non-negative integer"},
      {R"({"seed": 1, "terain": {}})", "isl.json: /terain: unknown key"},
      {R"({"seed": 1, "terrain": {"resolution": 1}})",
       "isl.json: /terrain/resolution: expected an integer from 3 to 4097, got 1"},
      {R"({"seed": 1, "terrain": {"size": "big"}})", "isl.json: /terrain/size: expected a number"},
      {R"({"seed": 1, "terrain": {"noise": {"octaves": 2.5}}})",
       "isl.json: /terrain/noise/octaves: expected an integer"},
      {R"({"seed": 1, "terrain": {"falloff": {"start": 0.8, "end": 0.7}}})",
       "isl.json: /terrain/falloff/start: must be less than falloff.end"},
      {R"({"seed": 1, "terrain": {"falloff": {"end": 0.9, "coastline": 0.3}}})",
       "isl.json: /terrain/falloff/end: must be at most 1 - falloff.coastline"},
      {R"({"seed": 1, "water": {"seaColor": "blue"}})",
       "isl.json: /water/seaColor: expected a colour \"#rrggbb\""},
      {R"({"seed": 1, "scatter": {}})", "isl.json: /scatter: expected an array"},
      {R"({"seed": 1, "scatter": [{"kind": "tree"}]})", "isl.json: /scatter/0/count: missing"},
      {R"({"seed": 1, "scatter": [{"count": 1}]})", "isl.json: /scatter/0/kind: missing"},
      {R"({"seed": 1, "scatter": [{"kind": "a", "count": 1, "scale": [2, 1]}]})",
       "isl.json: /scatter/0/scale: expected [min, max]"},
      {R"({"seed": 1, "scatter": [{"kind": "a", "count": 1, "minHeight": 5, "maxHeight": 2}]})",
       "isl.json: /scatter/0/minHeight: must not exceed maxHeight"},
  };
  for (const Case& c : cases) {
    try {
      engine::ParseIslandParams(c.text, "isl.json");
      // Reached only if the parser accepted the text; without it such a case would pass silently.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const engine::ContentError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.expected)) << c.text;
    }
  }
}

TEST(IslandParamsTest, AMissingFileIsNamed) {
  // The inner catch checks the message and rethrows, so that EXPECT_THROW can still check the
  // type. The key is the root, as there is no content to point into.
  EXPECT_THROW(
      {
        try {
          engine::LoadIslandParams("/nonexistent/island.json");
        } catch (const engine::ContentError& e) {
          EXPECT_THAT(e.what(), HasSubstr("/nonexistent/island.json: /: cannot be opened"));
          throw;
        }
      },
      engine::ContentError);
}

}  // namespace
