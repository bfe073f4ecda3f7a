// Numbers a content file cannot mean: beyond a double, or beyond the type they are read
// into. Every loader reports them as a content error naming the file and the JSON path, and
// loads nothing.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/content/content_json.h"
#include "engine/content/scene_loader.h"
#include "engine/core/engine.h"
#include "engine/inventory/inventory_registry.h"
#include "engine/inventory/item_content.h"
#include "engine/localization/localization.h"
#include "engine/localization/string_table.h"
#include "engine/terrain/island.h"
#include "game/progression/leveling.h"
#include "game/setup/game_modules.h"
#include "game/world/loot.h"

namespace {

namespace fs = std::filesystem;
namespace inv = engine::inventory;

// A component with one field of each kind of number the scene loader fills.
struct NumberProbe : engine::Component {
  // The three types fail at different limits: 1e10 is beyond a 32-bit int, -1 is below any
  // unsigned, and 1e39 is beyond a float, whose largest value is about 3.4e38, though a double
  // holds it.
  int count = 7;
  unsigned mask = 7;
  float speed = 7;
};

// Each line ends in a newline and an empty list gives "", the same string the loader helpers
// return for an accepted text, so a loader that refuses without reporting anything counts as
// accepting.
std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  return all;
}

// Gives the loaders one shape, text in and error out, so that a single table of rows can drive
// them. Some throw ContentError, others fill an error list or write to the log; the helpers turn
// each into one string. The item registry is shared by the item and loot rows of a test.
class ContentNumbers : public ::testing::Test {
 protected:
  ContentNumbers() {
    dir_ = fs::temp_directory_path() /
           ("keldara-numbers-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "scenes");
    // One scene row puts its number inside an Animator's controller, so that component type has to
    // be known as well as the probe.
    engine::animation::Animator::Register(types_);
    types_.Register<NumberProbe>("NumberProbe")
        .Field("count", &NumberProbe::count)
        .Field("mask", &NumberProbe::mask)
        .Field("speed", &NumberProbe::speed);
    // The rows lean on this content: Weight takes the float rows and Health the int row, and the
    // loot text names Apple. The id 1 is taken here, so the attribute rows define Pear under 2.
    inv::LoadItemContent(items_, {{"base.json", R"({"attributes": {"Weight": "float",
        "Health": "int"}, "definitions": [{"id": 1, "name": "Apple"}]})"}});
  }
  ~ContentNumbers() override { fs::remove_all(dir_); }

  void Write(const std::string& file, const std::string& text) {
    fs::create_directories((dir_ / file).parent_path());
    // The stream is a temporary: it closes at the end of the statement, so the text is written out
    // before a loader opens the file. Writing the same name again replaces the old text.
    std::ofstream(dir_ / file) << text;
  }

  // Each loader on one text: what it reported, "" when it took the text.
  std::string Scene(const std::string& text) {
    Write("scenes/s.json", text);
    // A new engine and library for each text, as every call writes the same file name and an
    // earlier call must not answer for it.
    engine::Engine engine;
    engine::ContentLibrary library(dir_, types_);
    try {
      library.BuildScene("scenes/s.json", engine.PersistentScene());
    } catch (const engine::ContentError& e) {
      // A broken scene file leaves nothing cached: the fixed file reads afresh.
      return e.what();
    }
    return "";
  }
  static std::string Clips(const std::string& text) {
    std::vector<std::string> errors;
    const auto library = engine::audio::ClipLibrary::Parse(text, "clips.json", errors);
    // Errors count only when no clip was loaded: a library that reports the bad number but keeps a
    // clip gives "", and the row fails.
    return library.Size() == 0 ? Joined(errors) : "";
  }
  static std::string Strings(const std::string& text) {
    std::vector<std::string> errors;
    const auto table = engine::localization::StringTable::Parse(text, "UI Table.json", errors);
    // Key_Yes is the sound entry in the row's text, next to the bad Key_No. Finding it means the
    // table was loaded in part, which is returned as accepted and fails the row.
    return table.Find("Key_Yes") ? "" : Joined(errors);
  }
  std::string Locales(const std::string& text) {
    Write("localization/locales.json", text);
    engine::Log log;
    engine::localization::Localization localization(log, dir_ / "localization");
    std::string all;
    for (const auto& entry : log.Entries()) all += entry.text + "\n";
    return localization.FindLocale("xx") ? "" : all;
  }
  static std::string Island(const std::string& text) {
    try {
      engine::ParseIslandParams(text, "island.json");
    } catch (const engine::ContentError& e) {
      return e.what();
    }
    return "";
  }
  std::string Items(const std::string& text) {
    try {
      inv::LoadItemContent(items_, {{"items/more.json", text}});
    } catch (const engine::ContentError& e) {
      EXPECT_EQ(items_.FindDefinition("Pear"), nullptr) << "a broken load changed the registry";
      return e.what();
    }
    return "";
  }
  std::string Loot(const std::string& text) {
    try {
      Keldara::LoadLootTables(items_, {{"loot/box.json", text}});
    } catch (const engine::ContentError& e) {
      return e.what();
    }
    return "";
  }
  static std::string Levels(const std::string& text) {
    try {
      // Two stages inside one try: parsing refuses -1e999, and reading the table refuses 1e10 as
      // experience. Both are given the file name, as either can be the one to report.
      Keldara::ParseLevelTable(engine::ParseContentJson(text, "levels.json"), "levels.json");
    } catch (const engine::ContentError& e) {
      return e.what();
    }
    return "";
  }

  fs::path dir_;
  Keldara::GameRegistries game_;
  // A reference into game_, so game_ has to stay declared above it: members are built in order of
  // declaration.
  engine::TypeRegistry& types_ = game_.types;
  inv::InventoryRegistry items_;
};

struct Row {
  const char* loader;
  const char* text;  // "#" stands for the number
  // The text put in place of "#", which may be more than a number: the probe rows pass a whole
  // "key": value pair, the attribute rows a whole object.
  const char* number;
  // The closing colon pins the end of the path: "/clips/0/length:" does not match an error that
  // points deeper.
  const char* place;  // "file: JSON path:"
};

TEST_F(ContentNumbers, EveryLoaderNamesTheFileAndThePathOfABadNumber) {
  const std::map<std::string, std::function<std::string(const std::string&)>> loaders = {
      {"scene", [this](const std::string& t) { return Scene(t); }},
      {"clips", Clips},
      {"strings", Strings},
      {"locales", [this](const std::string& t) { return Locales(t); }},
      {"island", Island},
      {"items", [this](const std::string& t) { return Items(t); }},
      {"loot", [this](const std::string& t) { return Loot(t); }},
      {"levels", Levels},
  };
  // The pair put in for "#" repeats a key that is already there, so the row expects the later of
  // two equal keys to be the one read and refused.
  const char* probe = R"({"objects": [{"name": "P", "components": [{"type": "NumberProbe",
      "fields": {"count": 1, "mask": 1, "speed": 1, # }}]}]})";
  const char* clips = R"({"clips": [{"name": "a", "length": #, "layers": [{"frequency": 1,
      "wave": "sine"}]}]})";
  const char* items = R"({"definitions": [{"id": 2, "name": "Pear", "attributes": #}]})";
  const char* loot = R"({"lootTables": {"Box": {"randomLootCells": [{"randomLootItems": [
      {"itemDefinition": "Apple", "minAmaunt": 1, "maxAmaunt": #, "chanceVeight": 1}]}]}}})";
  // A number too big for a double is reported at the exact element, as in position/1; one too big
  // for its type is reported at the field being read, such as scale without an index. Both 1e10
  // and 10000000000 are tried because one is written as a floating number and the other as an
  // integer.
  const Row rows[] = {
      // Beyond a double: refused while parsing, at the value's own place.
      {"scene", R"({"objects": [{"name": "P", "position": [0, #, 0]}]})", "1e999",
       "scenes/s.json: /objects/0/position/1:"},
      {"scene", probe, R"("speed": -1e999)",
       "scenes/s.json: /objects/0/components/0/fields/speed:"},
      {"clips", clips, "1e999", "clips.json: /clips/0/length:"},
      {"strings", R"({"Key_Yes": "Ja", "Key_No": #})", "1e999", "UI Table.json: /Key_No:"},
      {"locales", R"({"locales": [{"code": "xx", "englishName": "X", "nativeName": #}]})", "1e999",
       "locales.json: /locales/0/nativeName:"},
      {"island", R"({"seed": 1, "terrain": {"size": #}})", "1e999", "island.json: /terrain/size:"},
      {"items", items, R"({"Weight": 1e999})",
       "items/more.json: /definitions/0/attributes/Weight:"},
      {"loot", loot, "1e999",
       "loot/box.json: /lootTables/Box/randomLootCells/0/randomLootItems/0/maxAmaunt:"},
      {"levels", R"({"levels": [{"level": 2, "experience": #}]})", "-1e999",
       "levels.json: /levels/0/experience:"},
      // Beyond the type the value is read into.
      {"scene", probe, R"("count": 1e10)", "scenes/s.json: /objects/0/components/0/fields/count:"},
      {"scene", probe, R"("count": 10000000000)",
       "scenes/s.json: /objects/0/components/0/fields/count:"},
      {"scene", probe, R"("mask": -1)", "scenes/s.json: /objects/0/components/0/fields/mask:"},
      {"scene", probe, R"("speed": 1e39)", "scenes/s.json: /objects/0/components/0/fields/speed:"},
      {"scene", R"({"objects": [{"name": "P", "layer": #}]})", "1e10",
       "scenes/s.json: /objects/0/layer:"},
      {"scene", R"({"objects": [{"name": "P", "scale": [1, 1, #]}]})", "1e39",
       "scenes/s.json: /objects/0/scale:"},
      {"scene", R"({"objects": [{"name": "P", "components": [{"type": "Animator", "fields":
          {"controller": {"parameters": [{"name": "n", "type": "Int", "default": #}]}}}]}]})",
       "1e10", "scenes/s.json: /objects/0/components/0/fields/controller:"},
      {"clips", clips, "1e39", "clips.json: /clips/0/length:"},
      {"island", R"({"seed": #})", "-1", "island.json: /seed:"},
      {"island", R"({"seed": 1, "terrain": {"resolution": #}})", "1e10",
       "island.json: /terrain/resolution:"},
      {"island", R"({"seed": 1, "terrain": {"size": #}})", "1e39", "island.json: /terrain/size:"},
      {"items", items, R"({"Weight": 1e39})", "items/more.json: /definitions/0/attributes/Weight:"},
      {"items", items, R"({"Health": 10000000000})",
       "items/more.json: /definitions/0/attributes/Health:"},
      {"items", R"({"definitions": [{"id": #, "name": "Pear"}]})", "-1",
       "items/more.json: /definitions/0/id:"},
      {"loot", loot, "10000000000",
       "loot/box.json: /lootTables/Box/randomLootCells/0/randomLootItems/0/maxAmaunt:"},
      {"levels", R"({"levels": [{"level": 2, "experience": #}]})", "1e10",
       "levels.json: /levels/0/experience:"},
      {"levels", R"({"levels": [{"level": 2, "experience": 1, "healthPoints": #}]})", "1e39",
       "levels.json: /levels/0/healthPoints:"},
  };
  for (const Row& row : rows) {
    std::string text = row.text;
    text.replace(text.find('#'), 1, row.number);
    const std::string error = loaders.at(row.loader)(text);
    // An accepted text gives "", which cannot contain the place, so acceptance and a wrong path
    // both fail, and the message tells them apart.
    EXPECT_NE(error.find(row.place), std::string::npos)
        << row.loader << " with " << row.number << ": " << (error.empty() ? "accepted" : error);
  }
  // The same texts with a sound number load, so each row fails for its number alone.
  EXPECT_EQ(Scene(R"({"objects": [{"name": "P", "layer": 3, "scale": [1, 1, 2]}]})"), "");
  EXPECT_EQ(Clips(R"({"clips": [{"name": "a", "length": 1, "layers": [{"frequency": 1,
      "wave": "sine"}]}]})"),
            "");
  EXPECT_EQ(Island(R"({"seed": 1, "terrain": {"size": 500, "resolution": 65}})"), "");
  EXPECT_EQ(Levels(R"({"levels": [{"level": 2, "experience": 1, "healthPoints": 5}]})"), "");
}

TEST_F(ContentNumbers, ABrokenSceneFileIsNotKeptAndItsFixReadsAfresh) {
  // One library for both reads, unlike Scene(), which makes a new one each time: only so can a
  // failed read leave something behind that the second read would meet.
  engine::ContentLibrary library(dir_, types_);
  Write("scenes/s.json", R"({"objects": [{"name": "P", "position": [0, 1e999, 0]}]})");
  engine::Engine engine;
  EXPECT_THROW(library.Read("scenes/s.json"), engine::ContentError);
  Write("scenes/s.json", R"({"objects": [{"name": "P", "position": [0, 2, 0]}]})");
  EXPECT_TRUE(library.Read("scenes/s.json").is_object());
}

}  // namespace
