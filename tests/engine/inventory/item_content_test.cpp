/*
 * Checks the loading of item content from JSON, first with small texts written here and then with
 * the game's real files. Each broken text is loaded after the valid kBase, and the loader must
 * answer with a ContentError whose issues give the file, the JSON path and the expectation that
 * was missed, while the registry stays empty of definitions and categories. The second half loads
 * the content folder once into a registry shared by the GameItemsTest cases. Those then check
 * required attributes and compare text keys with the English and German tables.
 */
#include "engine/inventory/item_content.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/inventory/inventory_registry.h"

namespace engine::inventory {
namespace {

// A valid base that the other texts lean on: they refer to its Food and Apple, and the broken ones
// also collide with its id 1001 and its names. Changing a name, id or enum entry here changes the
// messages expected further down.
const char* const kBase = R"({
  "attributes": {
    "Weight": "float", "Health": "int", "LocName": "string", "Icon": "sprite",
    "EquipmentAttributes": {"type": "list", "fields": {
      "attributeType": {"enum": ["Health", "Mana"]}, "value": "float"}}
  },
  "categories": [{"name": "Food", "attributes": {"Health": 0}}],
  "definitions": [{"id": 1001, "name": "Apple", "category": "Food", "attributes": {"Weight": 0.2}}]
})";

TEST(ItemContentTest, LoadsAcrossFilesWithTypedValues) {
  InventoryRegistry registry;
  // The second text refers to Food and Apple from the first, so names must resolve across files.
  // GreenApple sets just its icon and bonus list itself and inherits the rest.
  const auto summary = LoadItemContent(registry, {{"base.json", kBase}, {"more.json", R"({
                   "categories": [{"name": "Fruit", "parents": ["Food"]}],
                   "definitions": [{"id": 1002, "name": "GreenApple", "parent": "Apple",
                     "category": "Fruit", "attributes": {"Icon": "Icons/GreenApple",
                     "EquipmentAttributes": [{"attributeType": "Mana", "value": 2}]}}],
                   "recipes": [{"id": 7, "name": "Cider", "ingredients": [
                     {"definition": "Apple", "amount": 3}, {"category": "Fruit", "amount": 1}],
                     "outputs": [{"definition": "GreenApple", "amount": 1}]}]})"}});

  EXPECT_EQ(summary.files, 2);
  // The count covers both files: Apple from the base and GreenApple from the second.
  EXPECT_EQ(summary.definitions, 2);
  const auto* green = registry.FindDefinition(1002);
  ASSERT_NE(green, nullptr);
  EXPECT_EQ(green, registry.FindDefinition("GreenApple"));
  EXPECT_EQ(green->Parent(), registry.FindDefinition("Apple"));
  EXPECT_TRUE(green->Category()->InheritsFrom(*registry.FindCategory("Food")));
  const auto item = green->DefaultItem();
  EXPECT_EQ(item->GetFloat("Weight"), 0.2F) << "from the parent definition";
  EXPECT_EQ(item->GetInt("Health"), 0) << "from the parent category";
  EXPECT_EQ(item->GetSprite("Icon"), SpriteId{"Icons/GreenApple"});
  ASSERT_NE(item->GetList("EquipmentAttributes"), nullptr);
  // An enum value is stored as its position in the declared list: Health is 0 and Mana is 1.
  // Reordering that list would therefore change the stored numbers.
  EXPECT_EQ(item->GetList("EquipmentAttributes")->at(0).GetInt("attributeType"), 1);
  const auto* cider = registry.FindRecipe(7);
  ASSERT_NE(cider, nullptr);
  EXPECT_EQ(cider->ingredients.at(0).amount, 3);
  // Ingredients given by category are kept in their own list, so the Fruit entry is at index 0
  // here although it comes second in the JSON.
  EXPECT_EQ(cider->categoryIngredients.at(0).category, registry.FindCategory("Fruit"));
  EXPECT_EQ(cider->MainOutput()->definition, green);
}

struct BrokenCase {
  const char* name;
  const char* text;
  // JSON pointer to the faulty spot, with array positions counted from 0. It is empty when the
  // whole document is at fault, as in NotAnObject.
  const char* path;
  // Needs to be just a part of the issue's message, so a case can leave out the wording that it
  // does not care about.
  const char* message;
};

void PrintTo(const BrokenCase& c, std::ostream* os) {
  *os << c.name;
}

class BrokenContentTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenContentTest, NamesTheFileThePathAndWhatWasExpected) {
  const auto& c = GetParam();
  InventoryRegistry registry;
  try {
    // The valid file goes first, so the one issue expected can only come from the second text.
    LoadItemContent(registry, {{"base.json", kBase}, {"content/items/broken.json", c.text}});
    // FAIL records the failure and returns from the test; it throws nothing by default, so the
    // handler below does not catch it.
    FAIL() << "loaded broken content";
  } catch (const engine::ContentError& error) {
    // Must be an ASSERT, since the next line reads the first issue. The exact count also shows
    // that one mistake does not set off follow-up reports.
    ASSERT_EQ(error.Issues().size(), 1U) << error.what();
    const auto& issue = error.Issues()[0];
    EXPECT_EQ(issue.file, "content/items/broken.json");
    EXPECT_EQ(issue.path, c.path);
    EXPECT_NE(issue.message.find(c.message), std::string::npos) << issue.message;
    // The text of the exception must carry the place as well, in the form "file: path", for
    // callers that print only what().
    EXPECT_NE(std::string(error.what()).find("content/items/broken.json: " + issue.path),
              std::string::npos);
  }
  // The valid base.json was part of the same call, so its Apple and Food must be absent too: a
  // load succeeds as a whole or adds none of them.
  EXPECT_TRUE(registry.Definitions().empty()) << "nothing is loaded when anything is wrong";
  EXPECT_TRUE(registry.Categories().empty());
}

// The path points as deep as the fault can be placed. A misspelt member is named itself, but a
// missing one has no place of its own, so NoId points at the definition and MissingField at the
// list entry. NotJson breaks off inside the array, hence index 0. IdTaken and NameTaken clash with
// Apple and must name base.json, where it was defined. The two loop cases use the shortest loop
// there is, an entry that is its own parent.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenContentTest,
    ::testing::Values(
        BrokenCase{"NotJson", R"({"definitions": [)", "/definitions/0", "not valid JSON"},
        BrokenCase{"NotAnObject", "[]", "", "expected an object"},
        BrokenCase{"UnknownSection", R"({"items": []})", "/items", "unknown member \"items\""},
        BrokenCase{"MisspeltAttribute",
                   R"({"definitions": [{"id": 5, "name": "Pear", "attributes": {"Wieght": 1}}]})",
                   "/definitions/0/attributes/Wieght", "unknown attribute \"Wieght\""},
        BrokenCase{"FractionForInt",
                   R"({"definitions": [{"id": 5, "name": "Pear", "attributes": {"Health": 2.5}}]})",
                   "/definitions/0/attributes/Health",
                   "expected a whole number from -2147483648 to 2147483647 for attribute "
                   "\"Health\" of item definition \"Pear\", got the number 2.5"},
        BrokenCase{"StringForFloat",
                   R"({"definitions": [{"id": 5, "name": "Pear", "attributes": {"Weight": "1"}}]})",
                   "/definitions/0/attributes/Weight", "expected a finite number"},
        BrokenCase{"UnknownCategory",
                   R"({"definitions": [{"id": 5, "name": "Pear", "category": "Fod"}]})",
                   "/definitions/0/category", "unknown category \"Fod\""},
        BrokenCase{"MisspeltMember",
                   R"({"definitions": [{"id": 5, "name": "Pear", "catgory": "Food"}]})",
                   "/definitions/0/catgory", "unknown member \"catgory\""},
        BrokenCase{"IdTaken", R"({"definitions": [{"id": 1001, "name": "Pear"}]})",
                   "/definitions/0/id", "already used by \"Apple\" in base.json"},
        BrokenCase{"IdZero", R"({"definitions": [{"id": 0, "name": "Pear"}]})", "/definitions/0/id",
                   "expected a whole number from 1"},
        BrokenCase{"NameTaken", R"({"definitions": [{"id": 5, "name": "Apple"}]})",
                   "/definitions/0/name", "\"Apple\" is already defined in base.json"},
        BrokenCase{"NoId", R"({"definitions": [{"name": "Pear"}]})", "/definitions/0",
                   "has no \"id\""},
        BrokenCase{"BadEnumName",
                   R"({"definitions": [{"id": 5, "name": "Pear", "attributes": {
                     "EquipmentAttributes": [{"attributeType": "Armour", "value": 1}]}}]})",
                   "/definitions/0/attributes/EquipmentAttributes/0/attributeType",
                   "expected one of Health, Mana, got the string \"Armour\""},
        BrokenCase{"MissingField",
                   R"({"definitions": [{"id": 5, "name": "Pear", "attributes": {
                     "EquipmentAttributes": [{"attributeType": "Mana"}]}}]})",
                   "/definitions/0/attributes/EquipmentAttributes/0", "missing field \"value\""},
        BrokenCase{"CategoryLoop", R"({"categories": [{"name": "A", "parents": ["A"]}]})",
                   "/categories/0/parents/0", "descends from itself"},
        BrokenCase{"DefinitionLoop",
                   R"({"definitions": [{"id": 5, "name": "Pear", "parent": "Pear"}]})",
                   "/definitions/0/parent", "descends from itself"},
        BrokenCase{"BadDeclaration", R"({"attributes": {"Colour": "rgb"}})", "/attributes/Colour",
                   "expected a type"},
        BrokenCase{"RecipeUnknownOutput",
                   R"({"recipes": [{"id": 1, "name": "Pie", "outputs": [
                     {"definition": "Pie", "amount": 1}]}]})",
                   "/recipes/0/outputs/0/definition", "unknown item definition \"Pie\""},
        BrokenCase{"RecipeZeroAmount",
                   R"({"recipes": [{"id": 1, "name": "Pie", "ingredients": [
                     {"definition": "Apple", "amount": 0}], "outputs": [
                     {"definition": "Apple", "amount": 1}]}]})",
                   "/recipes/0/ingredients/0/amount", "at least 1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ItemContentTest, EveryProblemIsListedAtOnce) {
  InventoryRegistry registry;
  try {
    // The three issues are the unknown category Nope, the id 1 used twice within a.json, and the
    // unfinished JSON of b.json. Reading must go on after each problem, even into the next file.
    LoadItemContent(registry,
                    {{"a.json", R"({"definitions": [{"id": 1, "name": "X", "category": "Nope"},
                                              {"id": 1, "name": "Y"}]})"},
                     {"b.json", "{"}});
    FAIL();
  } catch (const engine::ContentError& error) {
    EXPECT_EQ(error.Issues().size(), 3U) << error.what();
  }
}

// A path that cannot be read has to arrive as the same ContentError as bad content, so callers
// need a single handler for both.
TEST(ItemContentTest, AMissingFileOrFolderIsReported) {
  InventoryRegistry registry;
  EXPECT_THROW(LoadItemContentFiles(registry, {"/no/such/items.json"}), engine::ContentError);
  EXPECT_THROW(LoadItemContentDirectory(registry, "/no/such/folder"), engine::ContentError);
}

// Reads one localization table from the source tree. If the file cannot be opened, the stream
// yields no input and parse throws, which fails the calling test instead of returning an empty
// table.
nlohmann::json ReadTable(const std::string& language, const std::string& table = "Items Table") {
  // The brackets around the file name are needed because / binds tighter than +, and a path has no
  // + operator.
  std::ifstream in(std::filesystem::path(KELDARA_SOURCE_DIR) / "content/localization" / language /
                   (table + ".json"));
  return nlohmann::json::parse(in);
}

// The game's own items: they load, follow the rules the game relies on, and every text
// key they name exists in both languages.
class GameItemsTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, so the content folder is read a single time. The
  // tests share the result and must only read it, or they would depend on their order.
  static void SetUpTestSuite() {
    registry_ = new InventoryRegistry();
    LoadItemContentDirectory(*registry_,
                             std::filesystem::path(KELDARA_SOURCE_DIR) / "content/items");
  }
  static void TearDownTestSuite() {
    delete registry_;
    registry_ = nullptr;
  }
  static InventoryRegistry* registry_;
};

// A static data member that is not inline needs this definition outside the class, or the program
// does not link.
InventoryRegistry* GameItemsTest::registry_ = nullptr;

TEST_F(GameItemsTest, TheFirstSetOfItemsIsThere) {
  for (const char* name :
       {"Apple",        "WaterFlask",      "HealthPotion", "ManaPotion",  "Wood",
        "Stone",        "Fibre",           "IronOre",      "CopperOre",   "Hide",
        "Hatchet",      "Pickaxe",         "Sword",        "BattleAxe",   "Club",
        "HuntingBow",   "Arrow",           "FireballRune", "HealingRune", "LeatherHelmet",
        "LeatherChest", "LeatherLegs",     "LeatherBoots", "WoodenWall",  "WoodenFloor",
        "WoodenDoor",   "StoneFoundation", "WoodenCrate",  "WoodenChest", "SupplyCrate",
        "TreasureChest"}) {
    EXPECT_NE(registry_->FindDefinition(name), nullptr) << name;
  }
  EXPECT_EQ(registry_->FindDefinition("Sword")->Category()->Name(), "MeleeWeapon");
  EXPECT_EQ(registry_->FindDefinition("HuntingBow")->Category()->Name(), "RangedWeapon");
  EXPECT_EQ(registry_->FindDefinition("FireballRune")->Category()->Name(), "MagicWeapon");
}

TEST_F(GameItemsTest, ItemsCarryWhatTheGameReads) {
  const auto* consumable = registry_->FindCategory("Consumable");
  const auto* building = registry_->FindCategory("BuildingPiece");
  for (const auto& definition : registry_->Definitions()) {
    const auto& item = *definition->DefaultItem();
    const std::string& name = definition->Name();
    // GetString returns an optional, so this asks whether a value is present, not what it says.
    EXPECT_TRUE(item.GetString("LocName")) << name;
    EXPECT_TRUE(item.GetString("Description")) << name;
    EXPECT_TRUE(item.GetSprite("Icon")) << name;
    EXPECT_TRUE(item.GetFloat("Weight")) << name;
    EXPECT_TRUE(item.GetInt("MaxStackSize")) << name;
    // InheritsFrom looks at ancestors, so items in subcategories are held to the same rule as
    // those directly in Consumable.
    if (definition->Category()->InheritsFrom(*consumable)) {
      for (const char* stat : {"Health", "Mana", "Food", "Water"}) {
        EXPECT_TRUE(item.GetInt(stat)) << name << " " << stat;
      }
    }
    if (item.HasAttribute("Durability")) {
      // A new item has to start unworn: its durability must equal its own maximum. Items without
      // the attribute skip the check.
      EXPECT_EQ(item.GetFloat("Durability"), item.GetFloat("DurabilityMax")) << name;
    }
    if (definition->Category()->InheritsFrom(*building)) {
      EXPECT_TRUE(item.GetString("BuildingPieceName")) << name;
      EXPECT_TRUE(item.GetInt("PlaceExperience")) << name;
    }
  }
}

TEST_F(GameItemsTest, EveryTextKeyIsInBothLanguages) {
  const auto english = ReadTable("en");
  const auto german = ReadTable("de");
  // The loop below looks up only keys that items use; comparing sizes can also reveal an unused
  // key that was added to one table alone.
  EXPECT_EQ(english.size(), german.size());
  for (const auto& definition : registry_->Definitions()) {
    const auto& item = *definition->DefaultItem();
    for (const char* attribute : {"LocName", "Description"}) {
      const std::string key = item.GetString(attribute).value_or("");
      // These two must be ASSERTs: the tables are const, and operator[] on a const JSON object
      // must not be given a key that is absent.
      ASSERT_TRUE(english.contains(key)) << definition->Name() << " " << key;
      ASSERT_TRUE(german.contains(key)) << definition->Name() << " " << key;
      EXPECT_FALSE(german[key].get<std::string>().empty()) << key;
      // A text that is rightly the same word in both languages would fail here as well, so such an
      // item needs a different wording in one of them.
      EXPECT_NE(german[key], english[key]) << key << " is not translated";
    }
  }
}

TEST_F(GameItemsTest, EquipmentBonusNamesAreKeysOfTheOtherTable) {
  const auto english = ReadTable("en", "Other Table");
  const auto german = ReadTable("de", "Other Table");
  for (const auto& definition : registry_->Definitions()) {
    const auto* list = definition->DefaultItem()->GetList("EquipmentAttributes");
    // Items without bonuses have no list and are skipped; GetList answers them with a null
    // pointer.
    if (list == nullptr) continue;
    for (const auto& entry : *list) {
      const std::string key = entry.GetString("name").value_or("");
      // EXPECT is enough here, as no lookup follows, so one run lists every missing key.
      EXPECT_TRUE(english.contains(key)) << definition->Name() << " " << key;
      EXPECT_TRUE(german.contains(key)) << definition->Name() << " " << key;
    }
  }
}

}  // namespace
}  // namespace engine::inventory
