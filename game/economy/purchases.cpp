/*
 * Decides whether a purchase can be paid for, takes the payment and gives the reward. Callers talk
 * to PurchasesModel, which passes each request to handlers that PurchasesController installs while
 * it is enabled; without them a purchase is refused. Free and coin purchases finish inside the
 * call, an advert purchase when the advert reports. In each case the order is payment, reward, the
 * caller's callback and then the model's notice.
 */
#include "game/economy/purchases.h"

#include <algorithm>
#include <limits>

#include "engine/core/engine.h"
#include "engine/inventory/inventory.h"
#include "engine/inventory/item_collection.h"
#include "game/economy/ads.h"
#include "game/economy/economy_content.h"
#include "game/framework/models_holder.h"
#include "game/inventory/my_inventory.h"
#include "game/world/loot.h"

namespace Keldara {

// Draws an entry with a chance in proportion to its weight; the table's own chanceWeight is the
// share for nothing. Take 50 coins at weight 3, 200 coins at weight 1 and a table weight of 1: the
// draw runs from 0 to 5, up to 3 gives 50, above that up to 4 gives 200, and the rest gives 0. A
// table without entries gives 0.
int RandomCoinsSettings::GetRandomCoins(engine::Random& random) const {
  float total = 0;
  for (const Entry& e : entries) total += e.chanceWeight;
  const float r = random.Range(0.0F, total + chanceWeight);
  float accumulated = 0;
  for (const Entry& e : entries) {
    accumulated += e.chanceWeight;
    // The weight test keeps an entry of weight 0 from winning on a boundary, such as the first
    // entry when the draw is exactly 0.
    if (r <= accumulated && e.chanceWeight > 0) return e.coins;
  }
  return 0;
}

nlohmann::json RewardJson(const std::optional<PurchaseReward>& reward) {
  // No reward becomes JSON null, while a reward that came out empty is still an object with 0
  // coins and an empty list, so the two can be told apart.
  if (!reward) return nullptr;
  nlohmann::json items = nlohmann::json::array();
  for (const auto& item : reward->items) {
    items.push_back({{"definition", item.definition ? item.definition->Name() : std::string()},
                     {"amount", item.amount}});
  }
  return {{"coins", reward->coins}, {"items", items}};
}

namespace Models {

void CoinsModel::SetCoins(int coins) {
  const int value = std::max(coins, 0);
  // Compared after clamping, so setting -5 on a balance of 0 changes nothing and listeners are not
  // called.
  if (value == data_.coins) return;
  data_.coins = value;
  OnChanged.Invoke();
}

// Negative amounts are how purchases charge. The sum is made in 64 bits and clamped before
// narrowing, so a large gain stops at the int maximum instead of overflowing, and a cost above the
// balance ends at 0.
void CoinsModel::AddCoins(std::int64_t amount) {
  const std::int64_t sum = std::clamp<std::int64_t>(std::int64_t{data_.coins} + amount, 0,
                                                    std::numeric_limits<int>::max());
  SetCoins(static_cast<int>(sum));
}

void CoinsModel::OnDataApplied() {
  data_.coins = std::max(data_.coins, 0);  // a record edited by hand cannot owe coins
  // Raised even if the number is the same as before, unlike in SetCoins.
  OnChanged.Invoke();
}

void PurchasesModel::OnCreated() {
  // A dictionary that is already filled takes precedence over the loaded content. Otherwise the
  // map is copied but its pointers still lead to purchases owned by EconomyContent, which must
  // outlive their use here.
  if (!purchasesDictionary.empty()) return;
  if (const auto* content = GetEngine().GetServices().Find<const EconomyContent>())
    purchasesDictionary = content->Purchases();
}

const Purchase* PurchasesModel::GetPurchase(PurchaseId id) const {
  const auto it = purchasesDictionary.find(id);
  return it == purchasesDictionary.end() ? nullptr : it->second;
}

// Searches by address and not by value, so two purchases with equal settings keep their own ids.
// Null or a purchase from elsewhere gives None.
PurchaseId PurchasesModel::GetPurchaseId(const Purchase* purchase) const {
  for (const auto& [id, p] : purchasesDictionary) {
    if (p == purchase && purchase) return id;
  }
  return PurchaseId::None;
}

bool PurchasesModel::IsCanMakePurchase(const Purchase* purchase) const {
  return purchase && OnIsCanMakePurchase && OnIsCanMakePurchase(*purchase);
}

void PurchasesModel::MakePurchase(const Purchase* purchase, PurchaseCallback callback) {
  // Asks the check again, so callers need not have done it. A refusal is reported at once through
  // the callback, with false and no reward.
  if (purchase && OnMakePurchase && IsCanMakePurchase(purchase)) {
    OnMakePurchase(*purchase, std::move(callback));
  } else if (callback) {
    callback(false, std::nullopt);
  }
}

bool PurchasesModel::IsCanMakePurchaseForCoins(const Purchase* purchase, int coins) const {
  return purchase && OnIsCanMakePurchaseForCoins && OnIsCanMakePurchaseForCoins(*purchase, coins);
}

void PurchasesModel::MakePurchaseForCoins(const Purchase* purchase, int coins,
                                          PurchaseCallback callback) {
  if (purchase && OnMakePurchaseForCoins && IsCanMakePurchaseForCoins(purchase, coins)) {
    OnMakePurchaseForCoins(*purchase, coins, std::move(callback));
  } else if (callback) {
    callback(false, std::nullopt);
  }
}

}  // namespace Models

namespace Controllers {

namespace {
Models::CoinsModel* HolderCoins() {
  return ModelsHolder::Get(&ModelsHolder::coinsModel);
}
}  // namespace

void PurchasesController::OnEnabled() {
  // A new token for each enabling. Adverts hold it weakly, so a report that belongs to an earlier
  // enabling is ignored even if the controller has been enabled again since.
  calls_ = std::make_shared<bool>(true);
  Models::PurchasesModel* model = ModelsHolder::Get(&ModelsHolder::purchasesModel);
  if (!model) {
    GetEngine().GetLog().Error("There is no purchases model for the purchases controller");
    return;
  }
  model->OnIsCanMakePurchase = [this](const Purchase& p) { return IsCanMakePurchase(p); };
  model->OnMakePurchase = [this](const Purchase& p, PurchaseCallback c) {
    MakePurchase(p, std::move(c));
  };
  model->OnIsCanMakePurchaseForCoins = [this](const Purchase& p, int coins) {
    return IsCanMakePurchaseForCoins(p, coins);
  };
  model->OnMakePurchaseForCoins = [this](const Purchase& p, int coins, const PurchaseCallback& c) {
    MakePurchaseForCoins(p, coins, c);
  };
}

void PurchasesController::OnDisabled() {
  calls_.reset();  // adverts still running report to nobody
  // The handlers capture `this`, so they must be cleared before the controller can go away.
  if (Models::PurchasesModel* model = ModelsHolder::Get(&ModelsHolder::purchasesModel)) {
    model->OnIsCanMakePurchase = nullptr;
    model->OnMakePurchase = nullptr;
    model->OnIsCanMakePurchaseForCoins = nullptr;
    model->OnMakePurchaseForCoins = nullptr;
  }
}

bool PurchasesController::IsCanMakePurchase(const Purchase& purchase) const {
  switch (purchase.priceType) {
    case PurchasePriceType::Free:
      return true;
    case PurchasePriceType::Coins: {
      const Models::CoinsModel* coins = HolderCoins();
      // A balance equal to the price is enough: 120 coins pay for a price of 120.
      return coins && coins->Coins() >= purchase.coinsPrice;
    }
    case PurchasePriceType::Ads: {
      const Models::AdsModel* ads = ModelsHolder::Get(&ModelsHolder::adsModel);
      return ads && ads->IsRewardedLoaded();
    }
  }
  return false;
}

// The reward is given first, so a callback that reads the balance already sees it included.
void PurchasesController::Complete(const Purchase& purchase, const PurchaseCallback& callback) {
  const std::optional<PurchaseReward> reward = GiveReward(purchase);
  if (callback) callback(true, reward);
  if (auto* model = ModelsHolder::Get(&ModelsHolder::purchasesModel))
    model->PurchaseMaked(purchase);
}

void PurchasesController::MakePurchase(const Purchase& purchase, PurchaseCallback callback) {
  if (!IsCanMakePurchase(purchase)) {
    if (callback) callback(false, std::nullopt);
    return;
  }
  switch (purchase.priceType) {
    case PurchasePriceType::Free:
      Complete(purchase, callback);
      return;
    case PurchasePriceType::Coins:
      // Charged before the reward is added: with a balance of 120, a price of 120 and a reward of
      // 50, the balance goes to 0 and then to 50. The price is widened before it is negated.
      if (Models::CoinsModel* coins = HolderCoins())
        coins->AddCoins(-std::int64_t{purchase.coinsPrice});
      Complete(purchase, callback);
      return;
    case PurchasePriceType::Ads: {
      // This call's own callback travels with the advert; nothing is charged or given until
      // the advert reports, and a report after the controller was disabled goes nowhere.
      std::weak_ptr<bool> live = calls_;
      // The advert's callback keeps only this pointer, so the purchase must still exist when the
      // report arrives.
      const Purchase* p = &purchase;
      // Used without a null test because the check at the top has already found the adverts model
      // for this price type.
      ModelsHolder::Get(&ModelsHolder::adsModel)
          ->ShowRewarded([this, live, p, callback = std::move(callback)](bool watched) {
            // Tested before anything that uses `this`, which may no longer be there when the token
            // has expired.
            if (live.expired()) return;
            if (watched) {
              Complete(*p, callback);
            } else if (callback) {
              callback(false, std::nullopt);
            }
          });
      return;
    }
  }
  if (callback) callback(false, std::nullopt);
}

// The caller's amount takes the place of coinsPrice, which is not looked at. A negative amount is
// refused, since charging it would add coins.
bool PurchasesController::IsCanMakePurchaseForCoins(const Purchase& purchase, int coins) const {
  const Models::CoinsModel* model = HolderCoins();
  return purchase.priceType == PurchasePriceType::Coins && coins >= 0 && model &&
         model->Coins() >= coins;
}

void PurchasesController::MakePurchaseForCoins(const Purchase& purchase, int coins,
                                               const PurchaseCallback& callback) {
  if (!IsCanMakePurchaseForCoins(purchase, coins)) {
    if (callback) callback(false, std::nullopt);
    return;
  }
  // The check above has already found the coins model, so it can be used directly.
  HolderCoins()->AddCoins(-std::int64_t{coins});
  Complete(purchase, callback);
}

// Adds the reward to the player's coins and items and returns a description of it for the
// callback. A reward type of None returns an empty optional, not a reward with nothing in it.
std::optional<PurchaseReward> PurchasesController::GiveReward(const Purchase& purchase) {
  Models::CoinsModel* coins = HolderCoins();
  engine::inventory::Inventory* inventory = FindPlayerInventory();
  auto addItems = [&](const std::vector<engine::inventory::DefinitionAmount>& items) {
    if (!inventory) {
      GetEngine().GetLog().Error("There is no player inventory for the reward of " + purchase.name);
      return;
    }
    for (const auto& item : items) {
      if (item.definition && item.amount > 0)
        inventory->MainCollection().AddItem(*item.definition, item.amount);
    }
  };
  auto addCoins = [coins](int n) {
    if (coins) coins->AddCoins(n);
  };
  switch (purchase.rewardType) {
    case PurchaseRewardType::None:
      return std::nullopt;
    case PurchaseRewardType::Coins:
      addCoins(purchase.coinsReward);
      return PurchaseReward(purchase.coinsReward, {});
    case PurchaseRewardType::RandomCoins: {
      // Drawn once and kept, so the number added is also the number reported; a second draw could
      // differ.
      const int n = purchase.randomCoinsReward.GetRandomCoins(GetEngine().GetRandom());
      addCoins(n);
      return PurchaseReward(n, {});
    }
    case PurchaseRewardType::Items:
      addItems(purchase.itemsRewad);
      return PurchaseReward(0, purchase.itemsRewad);
    case PurchaseRewardType::ItemsCoins:
      addItems(purchase.itemsRewad);
      addCoins(purchase.coinsReward);
      return PurchaseReward(purchase.coinsReward, purchase.itemsRewad);
    case PurchaseRewardType::RandomItems: {
      std::vector<engine::inventory::DefinitionAmount> drawn;
      // Without a loot table the draw stays empty, and the result is a reward of 0 coins and no
      // items.
      if (purchase.randomItemsReward)
        drawn = purchase.randomItemsReward->GetRandomLoot(GetEngine().GetRandom());
      addItems(drawn);
      return PurchaseReward(0, drawn);
    }
  }
  return std::nullopt;
}

}  // namespace Controllers

}  // namespace Keldara
