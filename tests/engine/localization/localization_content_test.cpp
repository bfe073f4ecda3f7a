// Checks the game's own string tables: they load without errors, every locale has the same
// tables with the same keys, a translation keeps the placeholders of the original, and the
// keys the game looks up exist.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/localization/localization.h"

namespace {

namespace fs = std::filesystem;
using engine::localization::Localization;
using engine::localization::PlaceholderIndices;
using engine::localization::StringTable;

// KELDARA_SOURCE_DIR has to be defined when this is compiled.
const fs::path kDirectory = fs::path(KELDARA_SOURCE_DIR) / "content" / "localization";

// The views are read only during the call, so passing a temporary such as folder.string() is fine:
// it lives until the full expression ends.
std::string Concat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (const std::string_view p : parts) out.append(p);
  return out;
}

// Every table file of every locale, loaded, by table name and then locale code.
struct ContentTables {
  std::vector<std::string> locales;
  // A locale without a given table file has no inner entry for it, which is how the key test
  // notices a missing table.
  std::map<std::string, std::map<std::string, StringTable>> byTable;
  std::vector<std::string> errors;
};

ContentTables LoadContent() {
  ContentTables content;
  engine::Log log;
  log.SetEcho(false);
  // Used only for its list of locales. The tables are read straight from the folders below, so a
  // file is checked even if no lookup would ever load it.
  const Localization loc(log, kDirectory);
  // Entries of every level count, warnings included, so the locale list must load without leaving
  // anything in the log.
  for (const auto& e : log.Entries()) content.errors.push_back(e.text);
  for (const auto& locale : loc.AvailableLocales()) {
    content.locales.push_back(locale.code);
    const fs::path folder = kDirectory / locale.code;
    // Iterating over a missing folder would throw. The code has already been added to locales, so
    // the key test also reports each table that this locale lacks.
    if (!fs::is_directory(folder)) {
      content.errors.push_back(Concat({folder.string(), ": no folder for the locale"}));
      continue;
    }
    for (const auto& file : fs::directory_iterator(folder)) {
      if (file.path().extension() != ".json") continue;
      // "de/UI Table.json" lands in byTable["UI Table"]["de"].
      content.byTable[file.path().stem().string()][locale.code] =
          StringTable::Load(file.path(), content.errors);
    }
  }
  return content;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  return all;
}

TEST(LocalizationContent, TablesLoadCleanlyForEnglishAndGerman) {
  const ContentTables content = LoadContent();
  EXPECT_TRUE(content.errors.empty()) << Joined(content.errors);
  // Compares the order too: English has to be listed before German.
  EXPECT_EQ(content.locales, (std::vector<std::string>{"en", "de"}));
  for (const char* table : {"UI Table", "Other Table"}) {
    ASSERT_TRUE(content.byTable.count(table)) << table;
  }
}

TEST(LocalizationContent, EveryLocaleHasTheSameKeysAndPlaceholders) {
  const ContentTables content = LoadContent();
  // Collected instead of asserted one by one, so a single run lists every mismatch.
  std::vector<std::string> problems;
  for (const auto& [table, byLocale] : content.byTable) {
    // The union of keys over the locales: each must be in every locale.
    std::set<std::string> keys;
    for (const auto& [code, t] : byLocale) {
      // A key that only the German table has gets in here as well, and is then reported as lacking
      // in English.
      for (const auto& [key, text] : t.AllEntries()) keys.insert(key);
    }
    for (const auto& code : content.locales) {
      const auto it = byLocale.find(code);
      if (it == byLocale.end()) {
        problems.push_back(Concat({code, " has no \"", table, "\""}));
        // One report stands for the whole table, and there is no table to search for single keys.
        continue;
      }
      for (const auto& key : keys) {
        const std::string* text = it->second.Find(key);
        if (!text) {
          problems.push_back(Concat({code, "/", table, " lacks \"", key, "\""}));
        } else if (text->empty()) {
          problems.push_back(Concat({code, "/", table, " has an empty text for \"", key, "\""}));
        }
      }
    }
    // Placeholders: the same indices as English, in any order (word order differs).
    const auto english = byLocale.find("en");
    // Without an English table there is nothing to compare with.
    if (english == byLocale.end()) continue;
    for (const auto& [key, text] : english->second.AllEntries()) {
      auto expected = PlaceholderIndices(text);
      // Sorting drops the order but keeps repeats: "{1} of {0}" and "{0}, {1}" both give 0, 1,
      // while a text that uses {0} twice gives 0, 0, 1 and differs.
      std::sort(expected.begin(), expected.end());
      for (const auto& [code, t] : byLocale) {
        const std::string* other = t.Find(key);
        // A key missing here was already reported by the loop over all keys.
        if (!other) continue;
        auto found = PlaceholderIndices(*other);
        std::sort(found.begin(), found.end());
        if (found != expected) {
          problems.push_back(
              Concat({code, "/", table, " \"", key, "\": placeholders differ from en"}));
        }
      }
    }
  }
  EXPECT_TRUE(problems.empty()) << Joined(problems);
}

TEST(LocalizationContent, KeysTheGameLooksUpExist) {
  // Keys are matched letter for letter, so renaming one in the tables means renaming it here too.
  const std::map<std::string, std::vector<std::string>> required = {
      {"UI Table",
       {"Key_Inventory",
        "Key_Equipment_Durability",
        "Key_Increase_Max_Weight",
        "Key_Yes",
        "Key_No",
        "Key_Consume",
        "Key_Equip",
        "Key_Unequip",
        "Key_Drop",
        "Key_Move",
        "Key_Open",
        "Key_Place",
        "Key_Lvl",
        "Key_Talents_Points",
        "Key_Reset_Talents_Points",
        "Key_Unlocks_At",
        "Key_Craft_Points",
        "Key_Reset_Craft_Points",
        "Key_Skip",
        "Key_Minutes",
        "Key_Completed",
        "Key_In_Progress",
        "Key_Limited",
        "Key_Possibly_Contains",
        "Key_Contains",
        "Kye_Tutorial_Completed1",
        "Kye_Tutorial_Completed2"}},
      {"Other Table",
       {"Key_Cant_Sleep", "Loot", "Key_Inventory_Overloaded", "Key_Mex_Level",
        "Key_Failed_Require_Foundation", "Key_Failed_Location", "Key_Quest_Complete"}},
  };
  const ContentTables content = LoadContent();
  std::vector<std::string> missing;
  for (const auto& [table, keys] : required) {
    const auto it = content.byTable.find(table);
    for (const auto& key : keys) {
      // The order of the conditions protects the later ones: the iterator is followed only if the
      // table exists, and at("en") is reached only if English has it. Checking English is enough,
      // because the test above holds the other locales to the same keys.
      if (it == content.byTable.end() || !it->second.count("en") ||
          !it->second.at("en").Contains(key)) {
        missing.push_back(Concat({table, ": ", key}));
      }
    }
  }
  EXPECT_TRUE(missing.empty()) << Joined(missing);
}

}  // namespace
