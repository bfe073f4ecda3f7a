#pragma once
// The economy's content: the purchases (content/economy/purchases.json) and the store's
// categories and products (content/economy/store.json), read once when the game starts and
// checked as a whole. Every problem (a misspelt key, a negative price or reward, an unknown
// reward item or loot table, a product naming a purchase that is not configured, a missing
// purchase id) is one engine::ContentError naming the file and the JSON path; a broken load
// changes nothing.
//
//   {"purchases": {"Coins1": {"priceType": "Ads", "rewardType": "Coins", "coinsReward": 50},
//                  "BestFood": {"priceType": "Coins", "coinsPrice": 120, "rewardType": "Items",
//                               "itemsRewad": [{"definition": "Bread", "amount": 5}]}, ...}}
//   {"categories": [{"id": "Best", "nameKey": "Key_Store_Best", "icon": "icon_star",
//                    "products": [{"id": "Starter", "nameKey": "...", "descriptionKey": "...",
//                                  "icon": "icon_coin", "purchase": "BestStarter",
//                                  "limitation": "Count", "countLimit": 1}]}]}

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/enum_names.h"
#include "game/economy/purchases.h"

namespace engine::inventory {
class InventoryRegistry;
}

namespace Keldara {

class LootTables;

#define KELDARA_PRODUCT_LIMITATIONS(X) \
  X(None, 0)                           \
  X(Count, 1)                          \
  X(TimePeriod, 2)                     \
  X(Daily, 3)                          \
  X(DailyCount, 4)
ENGINE_NAMED_ENUM(ProductLimitation, std::int32_t, KELDARA_PRODUCT_LIMITATIONS);

struct StoreProduct {
  std::string id;
  std::string nameKey;
  std::string descriptionKey;
  std::string icon;
  const Purchase* purchase = nullptr;
  ProductLimitation limitation = ProductLimitation::None;
  float timePeriodSecLimit = 0;
  int countLimit = 0;
};

struct StoreCategory {
  std::string id;
  std::string nameKey;
  std::string icon;
  std::vector<const StoreProduct*> products;
};

class EconomyContent {
 public:
  static constexpr const char* kPurchasesFile = "economy/purchases.json";
  static constexpr const char* kStoreFile = "economy/store.json";

  EconomyContent() = default;
  EconomyContent(const EconomyContent&) = delete;
  EconomyContent& operator=(const EconomyContent&) = delete;
  EconomyContent(EconomyContent&&) = default;
  EconomyContent& operator=(EconomyContent&&) = default;

  const PurchasesDictionary& Purchases() const { return dictionary_; }
  const std::vector<StoreCategory>& Categories() const { return categories_; }

  // Both documents, checked together; throws engine::ContentError with every problem.
  // `purchasesFile` and `storeFile` are the names errors show.
  static EconomyContent Parse(const nlohmann::json& purchases, const std::string& purchasesFile,
                              const nlohmann::json& store, const std::string& storeFile,
                              const engine::inventory::InventoryRegistry& items,
                              const LootTables* loot);
  // Reads the two files under the content folder.
  static EconomyContent Load(const std::filesystem::path& contentDir,
                             const engine::inventory::InventoryRegistry& items,
                             const LootTables* loot);

 private:
  std::vector<std::unique_ptr<Purchase>> purchases_;
  std::vector<std::unique_ptr<StoreProduct>> products_;
  PurchasesDictionary dictionary_;
  std::vector<StoreCategory> categories_;
};

}  // namespace Keldara
