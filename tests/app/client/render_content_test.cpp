/*
 * Checks the catalogue of kind looks from two sides: the shipped kinds.json has to cover what the
 * game shows and face the right way, and small JSON texts written in the tests show how a file is
 * read or refused. Load takes a path, while Parse takes parsed JSON and the name to use in errors;
 * both give a KindCatalog, whose Find answers a recipe or null. The tests share only the constant
 * folder path.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/render/kind_catalog.h"
#include "app/render/sprite_book.h"
#include "engine/content/content_json.h"
#include "engine/terrain/island.h"

namespace {

using engine::ContentError;
using Keldara::Render::KindCatalog;
using ::testing::HasSubstr;

const std::string kWorld = KELDARA_SOURCE_DIR "/content/world/";

TEST(RenderContentTest, EveryKindTheIslandPlacesHasALook) {
  const KindCatalog kinds = KindCatalog::Load(kWorld + "kinds.json");
  const engine::IslandParams island = engine::LoadIslandParams(kWorld + "island.json");
  // Scatter rules name their kinds by string, so a rule added to island.json without a look in
  // kinds.json is caught here, with the kind in the message.
  for (const engine::ScatterRule& rule : island.scatter) {
    EXPECT_NE(kinds.Find(rule.kind), nullptr) << rule.kind;
  }
  // What the world shows besides scenery: resources, containers, building pieces, creatures,
  // projectiles, pickups and held items.
  for (const char* kind :
       {"ore_iron", "chest", "foundation", "wall", "roof", "boar", "wolf", "goblin", "skeleton",
        "troll", "arrow", "fireball", "pickup", "axe", "pickaxe", "sword", "bow"}) {
    EXPECT_NE(kinds.Find(kind), nullptr) << kind;
  }
  // An unknown name has to give null: if Find answered some default look instead, the checks above
  // would pass for any name.
  EXPECT_EQ(kinds.Find("no such kind"), nullptr);
}

TEST(RenderContentTest, CreaturesAndProjectilesFaceTheEnginesForward) {
  // Their bodies turn -Z toward where they walk, strike or fly, so that is where a look's
  // front (head, snout, eyes, tip) has to be: the bulk of what sits off the middle, weighed
  // by size, lies toward -Z.
  const KindCatalog kinds = KindCatalog::Load(kWorld + "kinds.json");
  for (const char* kind : {"wolf", "boar", "rabbit", "panther", "goblin", "skeleton", "troll",
                           "turtle", "crab", "crocodile", "arrow", "fireball"}) {
    const Keldara::Render::KindRecipe* recipe = kinds.Find(kind);
    ASSERT_NE(recipe, nullptr) << kind;
    // Sums z times volume over the parts. A 1x1x1 head at z = -1 and a 0.5 cube of a tail at z = 1
    // give -1 + 0.125 = -0.875, which faces forward; a part centred at z = 0 adds nothing, and a
    // part's rotation is not counted.
    float lean = 0;
    for (const Keldara::Render::ShapePart& part : recipe->parts) {
      lean += part.at.z * part.size.x * part.size.y * part.size.z;
    }
    EXPECT_LT(lean, 0) << kind;
  }
}

TEST(RenderContentTest, ReadsAKindWithItsParts) {
  const KindCatalog kinds = KindCatalog::Parse(nlohmann::json::parse(R"({
    "outlineColors": ["#ff0000", "#00ff00"],
    "terrain": {"sand": "#000000"},
    "kinds": {"crate": [{"shape": "box", "size": [1, 2, 3], "at": [0, 1, 0], "rotate": [0, 90, 0],
                         "color": "#80808080", "glow": true},
                        {"shape": "cylinder", "sides": 5, "color": "#ffffff"}]}
  })"),
                                               "k.json");
  const Keldara::Render::KindRecipe* crate = kinds.Find("crate");
  ASSERT_NE(crate, nullptr);
  ASSERT_EQ(crate->parts.size(), 2U);
  EXPECT_EQ(crate->parts[0].size, glm::vec3(1, 2, 3));
  EXPECT_EQ(crate->parts[0].rotate, glm::vec3(0, 90, 0));
  // The last two hex digits are the alpha: 80 is 128 of 255, about 0.502, hence the tolerance.
  EXPECT_NEAR(crate->parts[0].color.a, 128.0F / 255, 1e-6F);
  EXPECT_TRUE(crate->parts[0].glow);
  EXPECT_EQ(crate->parts[1].shape, Keldara::Render::Shape::kCylinder);
  EXPECT_EQ(crate->parts[1].sides, 5);
  EXPECT_EQ(kinds.Terrain().sand, glm::vec3(0));
  EXPECT_EQ(kinds.OutlineColor(1), glm::vec3(0, 1, 0));
  EXPECT_EQ(kinds.OutlineColor(7), glm::vec3(1, 0, 0));  // outside the palette: the first
}

TEST(RenderContentTest, BrokenKindFilesNameTheFileTheKeyAndTheProblem) {
  struct Case {
    const char* text;
    const char* error;
  };
  // After the file name comes the path to the faulty value, with array positions as numbers:
  // /kinds/a/0/size is the size of the first part of kind a, and a lone / is the whole document.
  const Case cases[] = {
      {"{", "k.json: /: not valid JSON"},
      {"{}", "k.json: /kinds: missing"},
      {R"({"kinds": {}, "colours": 1})", "k.json: /colours: unknown key"},
      {R"({"kinds": {"a": []}})", "k.json: /kinds/a: expected a non-empty array"},
      {R"({"kinds": {"a": [{"color": "#fff"}]}})", "k.json: /kinds/a/0/shape: missing"},
      {R"({"kinds": {"a": [{"shape": "torus", "color": "#ffffff"}]}})",
       "k.json: /kinds/a/0/shape: expected one of box, cylinder, cone, sphere, wedge"},
      {R"({"kinds": {"a": [{"shape": "box"}]}})", "k.json: /kinds/a/0/color: missing"},
      {R"({"kinds": {"a": [{"shape": "box", "color": "red"}]}})",
       "k.json: /kinds/a/0/color: expected a colour"},
      {R"({"kinds": {"a": [{"shape": "box", "color": "#ffffff", "size": [1, 0, 1]}]}})",
       "k.json: /kinds/a/0/size: every extent must be positive"},
      {R"({"kinds": {"a": [{"shape": "box", "color": "#ffffff", "size": [1, 1]}]}})",
       "k.json: /kinds/a/0/size: expected [x, y, z]"},
      {R"({"kinds": {"a": [{"shape": "cone", "color": "#ffffff", "sides": 2}]}})",
       "k.json: /kinds/a/0/sides: expected an integer from 3 to 64"},
      {R"({"kinds": {"a": [{"shape": "box", "color": "#ffffff", "colour": 1}]}})",
       "k.json: /kinds/a/0/colour: unknown key"},
      {R"({"kinds": {}, "outlineColors": []})", "k.json: /outlineColors: expected a non-empty"},
      {R"({"kinds": {}, "terrain": {"lava": "#ff0000"}})", "k.json: /terrain/lava: unknown key"},
  };
  for (const Case& c : cases) {
    try {
      // Both steps stay inside the try: the lone brace already fails as JSON text, while the
      // well-formed texts get as far as the catalogue's own checks.
      KindCatalog::Parse(engine::ParseContentJson(c.text, "k.json"), "k.json");
      // Reached only when nothing was thrown. The failure is not fatal, so the remaining cases
      // still run.
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const ContentError& e) {
      // A substring is enough, so a case may give just the start of a message, as the one for an
      // empty outlineColors does.
      EXPECT_THAT(e.what(), HasSubstr(c.error)) << c.text;
    }
  }
}

TEST(RenderContentTest, AMissingFileIsNamed) {
  try {
    KindCatalog::Load("/nowhere/kinds.json");
    ADD_FAILURE();
  } catch (const ContentError& e) {
    EXPECT_THAT(e.what(), HasSubstr("/nowhere/kinds.json: /: cannot be opened"));
  }
}

}  // namespace
