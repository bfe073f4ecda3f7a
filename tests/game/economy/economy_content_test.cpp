// The economy's content: what ships loads, and every kind of mistake is refused with the
// file and the JSON path.

#include <gtest/gtest.h>

#include "engine/content/content_error.h"
#include "engine/content/content_json.h"
#include "engine/inventory/inventory_registry.h"
#include "engine/inventory/item_content.h"
#include "game/economy/economy_content.h"
#include "game/world/loot.h"

namespace Keldara {
namespace {

using nlohmann::json;

// Holds the shipped purchases and store documents as editable JSON. GoogleTest builds a new
// fixture for each test, so a change made to them in one test does not reach the next.
class EconomyContentTest : public ::testing::Test {
 protected:
  // Items are loaded first because the loot tables are read against that registry, and Parse later
  // needs both. The two economy documents stay raw JSON here, so that a test can alter them before
  // they are parsed.
  EconomyContentTest() {
    engine::inventory::LoadItemContentDirectory(items, KELDARA_SOURCE_DIR "/content/items");
    loot = LoadLootTablesDirectory(items, KELDARA_SOURCE_DIR "/content/loot");
    purchases = engine::ReadContentJson(KELDARA_SOURCE_DIR "/content/economy/purchases.json");
    store = engine::ReadContentJson(KELDARA_SOURCE_DIR "/content/economy/store.json");
  }
  // Parses the members as they are at the time of the call, so edits must come before it. The two
  // short names are labels: they come back as the file of an issue, which is why the broken cases
  // expect "economy/store.json" and not a full path. Content that is refused throws
  // engine::ContentError.
  EconomyContent Parse() const {
    return EconomyContent::Parse(purchases, "economy/purchases.json", store, "economy/store.json",
                                 items, &loot);
  }

  // Declared before loot, which is loaded against it, and so destroyed after it.
  engine::inventory::InventoryRegistry items;
  LootTables loot;
  json purchases;
  json store;
};

TEST_F(EconomyContentTest, TheShippedContentHasEveryPurchaseAndTheNeededTabs) {
  const EconomyContent content = Parse();
  EXPECT_EQ(content.Purchases().size(), 29U);
  // Walks the enum's own table instead of a list kept here, so an id added without content fails
  // by its name. None is skipped because it has no purchase behind it.
  for (const auto& [id, name] : engine::EnumTable<PurchaseId>::entries) {
    if (id != PurchaseId::None) {
      EXPECT_TRUE(content.Purchases().count(id)) << name;
    }
  }
  bool best = false;
  bool coins = false;
  // The flags only ever turn true, so the position of the two tabs does not matter. A null
  // purchase would mean a product whose reference to its purchase was not resolved.
  for (const StoreCategory& c : content.Categories()) {
    best = best || c.id == "Best";
    coins = coins || c.id == "Coins";
    for (const StoreProduct* p : c.products) EXPECT_NE(p->purchase, nullptr) << p->id;
  }
  EXPECT_TRUE(best);
  EXPECT_TRUE(coins);
}

// One mistake made in otherwise shipped content, and the issue it must produce. File and path have
// to match exactly, while message only has to occur somewhere in the reported text, so wording
// around it can change freely.
struct Broken {
  const char* name;
  // Gets both documents by reference and changes them in place; a case leaves the one it does not
  // touch unnamed.
  std::function<void(json& purchases, json& store)> edit;
  const char* file;
  const char* path;
  const char* message;
};

// Inherits the loaded documents and Parse, so a case starts from valid content and differs from it
// by its single edit.
class BrokenEconomyContent : public EconomyContentTest,
                             public ::testing::WithParamInterface<Broken> {};

TEST_P(BrokenEconomyContent, IsRefusedWithFileAndPath) {
  const Broken& b = GetParam();
  b.edit(purchases, store);
  try {
    Parse();
    // Reached only when Parse accepts the broken content. FAIL records the failure and returns
    // from the test.
    FAIL() << "loaded";
  } catch (const engine::ContentError& e) {
    // One edit can raise several issues, so the expected one is searched for among them. Erasing a
    // purchase, for example, leaves it missing in the purchases file and also breaks a store
    // product that refers to it. MissingPurchase checks the first kind with Coins3,
    // ProductPurchaseNotConfigured the second with BestFood.
    bool found = false;
    for (const auto& issue : e.Issues()) {
      found = found || (issue.file == b.file && issue.path == b.path &&
                        issue.message.find(b.message) != std::string::npos);
    }
    // Prints the whole error on failure, which shows what was reported instead of the expected
    // issue.
    EXPECT_TRUE(found) << e.what();
  }
}

// Numbers in the paths are array positions counted from 0, so /categories/0/products/1 is the
// second product of the first tab. The cases depend on the shipped order: if BestFood moved to
// another place in the store, ProductPurchaseNotConfigured would need a new path. Non-const
// operator[] on JSON also creates an object key that is absent, so an edit of a renamed key would
// add a new one instead of failing.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenEconomyContent,
    ::testing::Values(
        Broken{"NegativePrice",
               [](json& p, json&) { p["purchases"]["BestMega"]["coinsPrice"] = -1; },
               "economy/purchases.json", "/purchases/BestMega/coinsPrice", "at least 0"},
        Broken{"NegativeReward",
               [](json& p, json&) { p["purchases"]["Coins1"]["coinsReward"] = -30; },
               "economy/purchases.json", "/purchases/Coins1/coinsReward", "at least 0"},
        Broken{"NegativeRandomCoins",
               [](json& p, json&) {
                 // Breaks the second entry, not the first, so the index in the reported path is
                 // tested as well.
                 p["purchases"]["CoinsVideo"]["randomCoinsReward"]["entries"][1]["coins"] = -5;
               },
               "economy/purchases.json", "/purchases/CoinsVideo/randomCoinsReward/entries/1/coins",
               "at least 0"},
        Broken{"UnknownItem",
               [](json& p, json&) {
                 // The key is written itemsRewad in the content, and the edit must use that
                 // spelling to reach the existing list. The spelling itemsReward is the unknown
                 // key that MisspeltKey expects to be refused.
                 p["purchases"]["BestFood"]["itemsRewad"][0]["definition"] = "Cake";
               },
               "economy/purchases.json", "/purchases/BestFood/itemsRewad/0/definition",
               "no item definition \"Cake\""},
        Broken{"ItemAmountZero",
               [](json& p, json&) { p["purchases"]["BestFood"]["itemsRewad"][0]["amount"] = 0; },
               "economy/purchases.json", "/purchases/BestFood/itemsRewad/0/amount", "at least 1"},
        Broken{"UnknownLootTable",
               [](json& p, json&) {
                 // Here the reward is a loot table's name, looked up in the tables handed to
                 // Parse, so the name only has to be one that no table has.
                 p["purchases"]["BestResources"]["randomItemsReward"] = "Nothing";
               },
               "economy/purchases.json", "/purchases/BestResources/randomItemsReward",
               "no loot table \"Nothing\""},
        Broken{"MissingPurchase", [](json& p, json&) { p["purchases"].erase("Coins3"); },
               "economy/purchases.json", "/purchases", "purchase \"Coins3\" is missing"},
        Broken{"UnknownPurchaseId",
               [](json& p, json&) { p["purchases"]["Coins7"] = p["purchases"]["Coins1"]; },
               "economy/purchases.json", "/purchases/Coins7", "no purchase id"},
        Broken{"MisspeltKey",
               [](json& p, json&) { p["purchases"]["Coins1"]["itemsReward"] = json::array(); },
               "economy/purchases.json", "/purchases/Coins1/itemsReward", ""},
        Broken{"UnknownPriceType",
               [](json& p, json&) { p["purchases"]["Coins1"]["priceType"] = "Gems"; },
               "economy/purchases.json", "/purchases/Coins1/priceType",
               "expected one of Free, Coins, Ads"},
        Broken{"ProductOfAMissingPurchase",
               [](json&, json& s) { s["categories"][0]["products"][1]["purchase"] = "BestCake"; },
               "economy/store.json", "/categories/0/products/1/purchase",
               "no purchase \"BestCake\""},
        Broken{"ProductPurchaseNotConfigured",
               [](json& p, json&) { p["purchases"].erase("BestFood"); }, "economy/store.json",
               "/categories/0/products/1/purchase", "no purchase \"BestFood\""},
        Broken{
            "NegativePeriod",
            [](json&, json& s) { s["categories"][0]["products"][2]["timePeriodSecLimit"] = -60; },
            "economy/store.json", "/categories/0/products/2/timePeriodSecLimit", "at least 0"},
        Broken{"CountLimitZero",
               [](json&, json& s) { s["categories"][0]["products"][0]["countLimit"] = 0; },
               "economy/store.json", "/categories/0/products/0/countLimit", "at least 1"},
        Broken{"NoCoinsTab", [](json&, json& s) { s["categories"][1]["id"] = "Gold"; },
               "economy/store.json", "/categories", "\"Coins\" is missing"},
        Broken{"ProductTwice",
               [](json&, json& s) { s["categories"][1]["products"][0]["id"] = "BestStarter"; },
               "economy/store.json", "/categories/1/products/0/id", "given twice"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Keldara
