#pragma once
// Coins and purchases. Everything the player can buy is a purchase: how it is paid (free,
// coins, or a rewarded advert watched to the end) and what it gives (nothing, coins, a random
// number of coins, items, items and coins, or random items). Callers name a purchase and get
// the outcome through their own callback; `PurchasesModel` is the facade and
// `PurchasesController` pays and rewards while enabled.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/enum_names.h"
#include "engine/core/event.h"
#include "engine/core/random.h"
#include "engine/inventory/item_definitions.h"
#include "engine/save/saved_component.h"
#include "game/framework/controllers.h"

namespace Keldara {

class RandomLootSettings;

#define KELDARA_PURCHASE_PRICE_TYPES(X) \
  X(Free, 0)                            \
  X(Coins, 1)                           \
  X(Ads, 2)
ENGINE_NAMED_ENUM(PurchasePriceType, std::int32_t, KELDARA_PURCHASE_PRICE_TYPES);

#define KELDARA_PURCHASE_REWARD_TYPES(X) \
  X(None, 0)                             \
  X(Coins, 1)                            \
  X(RandomCoins, 2)                      \
  X(Items, 3)                            \
  X(ItemsCoins, 4)                       \
  X(RandomItems, 5)
ENGINE_NAMED_ENUM(PurchaseRewardType, std::int32_t, KELDARA_PURCHASE_REWARD_TYPES);

#define KELDARA_PURCHASE_IDS(X) \
  X(None, 0)                    \
  X(SkipCraftVideo, 1)          \
  X(ResurrectVideo, 2)          \
  X(CompleteQuestVideo, 3)      \
  X(ResetCraftPointsCoins, 4)   \
  X(ResetTalentsPointsCoins, 5) \
  X(SkipCraftCoins, 6)          \
  X(InventoryWeightCoins, 7)    \
  X(ResurrectCoins, 8)          \
  X(CoinsVideo, 9)              \
  X(Coins1, 10)                 \
  X(Coins2, 11)                 \
  X(Coins3, 12)                 \
  X(Coins4, 13)                 \
  X(Coins5, 14)                 \
  X(Coins6, 15)                 \
  X(BestStarter, 16)            \
  X(BestMega, 17)               \
  X(BestFood, 18)               \
  X(BestResources, 19)          \
  X(BuildingHouse, 20)          \
  X(BuildingSet1, 21)           \
  X(BuildingSet2, 22)           \
  X(BuildingSet3, 23)           \
  X(EquipmentCoinsArmor, 24)    \
  X(EquipmentCoinsMelee, 25)    \
  X(EquipmentCoinsRanged, 26)   \
  X(EquipmentSet1, 27)          \
  X(EquipmentSet2, 28)          \
  X(EquipmentSet3, 29)
ENGINE_NAMED_ENUM(PurchaseId, std::int32_t, KELDARA_PURCHASE_IDS);

struct RandomCoinsSettings {
  struct Entry {
    int coins = 0;
    float chanceWeight = 0;
  };
  std::vector<Entry> entries;
  float chanceWeight = 0;  // the weight of drawing nothing

  // One weighted draw; 0 when the draw falls into the weight of nothing.
  int GetRandomCoins(engine::Random& random) const;
};

// A purchase asset; its name is the id it is configured under.
struct Purchase {
  std::string name;
  PurchasePriceType priceType = PurchasePriceType::Free;
  int coinsPrice = 0;
  PurchaseRewardType rewardType = PurchaseRewardType::None;
  int coinsReward = 0;
  RandomCoinsSettings randomCoinsReward;
  std::vector<engine::inventory::DefinitionAmount> itemsRewad;
  std::string randomItemsTable;                           // the loot table's name
  const RandomLootSettings* randomItemsReward = nullptr;  // that table
};

struct PurchaseReward {
  PurchaseReward(int coins, std::vector<engine::inventory::DefinitionAmount> items)
      : coins(coins), items(std::move(items)) {}
  int coins = 0;
  std::vector<engine::inventory::DefinitionAmount> items;
};

// (success, what was given; none when nothing was or the reward type is None).
using PurchaseCallback = std::function<void(bool, const std::optional<PurchaseReward>&)>;
using PurchasesDictionary = std::map<PurchaseId, const Purchase*>;

nlohmann::json RewardJson(const std::optional<PurchaseReward>& reward);

namespace Models {

struct CoinsData {
  int coins = 0;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(CoinsData, coins)
};

class CoinsModel : public engine::SavedComponentOf<CoinsData> {
 public:
  int Coins() const { return data_.coins; }
  // A negative value stores 0; an unchanged value raises nothing.
  void SetCoins(int coins);
  // Adds (or with a negative amount takes) coins; the count stays within 0 and the largest
  // int instead of overflowing.
  void AddCoins(std::int64_t amount);

  engine::Event<> OnChanged;

 protected:
  void OnDataApplied() override;
};

class PurchasesModel : public engine::Component {
 public:
  // Filled at creation from the economy content (content/economy/purchases.json).
  PurchasesDictionary purchasesDictionary;

  std::function<bool(const Purchase&)> OnIsCanMakePurchase;
  std::function<void(const Purchase&, PurchaseCallback)> OnMakePurchase;
  std::function<bool(const Purchase&, int)> OnIsCanMakePurchaseForCoins;
  std::function<void(const Purchase&, int, PurchaseCallback)> OnMakePurchaseForCoins;
  engine::Event<const Purchase&> OnPurchaseMaked;

  const Purchase* GetPurchase(PurchaseId id) const;
  PurchaseId GetPurchaseId(const Purchase* purchase) const;
  bool IsCanMakePurchase(PurchaseId id) const { return IsCanMakePurchase(GetPurchase(id)); }
  bool IsCanMakePurchase(const Purchase* purchase) const;
  void MakePurchase(PurchaseId id, PurchaseCallback callback) {
    MakePurchase(GetPurchase(id), std::move(callback));
  }
  void MakePurchase(const Purchase* purchase, PurchaseCallback callback);
  bool IsCanMakePurchaseForCoins(PurchaseId id, int coins) const {
    return IsCanMakePurchaseForCoins(GetPurchase(id), coins);
  }
  bool IsCanMakePurchaseForCoins(const Purchase* purchase, int coins) const;
  void MakePurchaseForCoins(PurchaseId id, int coins, PurchaseCallback callback) {
    MakePurchaseForCoins(GetPurchase(id), coins, std::move(callback));
  }
  void MakePurchaseForCoins(const Purchase* purchase, int coins, PurchaseCallback callback);
  void PurchaseMaked(const Purchase& purchase) { OnPurchaseMaked.Invoke(purchase); }

 protected:
  void OnCreated() override;
};

}  // namespace Models

namespace Controllers {

class PurchasesController : public ControllerBase {
 public:
  bool IsCanMakePurchase(const Purchase& purchase) const;
  void MakePurchase(const Purchase& purchase, PurchaseCallback callback);
  bool IsCanMakePurchaseForCoins(const Purchase& purchase, int coins) const;
  void MakePurchaseForCoins(const Purchase& purchase, int coins, const PurchaseCallback& callback);
  std::optional<PurchaseReward> GiveReward(const Purchase& purchase);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void Complete(const Purchase& purchase, const PurchaseCallback& callback);
  // Replaced when the controller is disabled: an advert that reports after that belongs to
  // a call that was abandoned, and its outcome goes nowhere.
  std::shared_ptr<bool> calls_ = std::make_shared<bool>(true);
};

}  // namespace Controllers

}  // namespace Keldara
