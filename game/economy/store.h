#pragma once
// The store: tabs (categories) of products, each naming a purchase and an optional limit —
// a number of purchases ever, once per time period, once per calendar day, or a number per
// calendar day. The store keeps, per product, how often and when it was last bought. A
// product's availability is worked out from its record and the local wall clock at the
// moment of asking, so a day's count is over at midnight also while the game runs on.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "engine/save/saved_component.h"
#include "game/economy/economy_content.h"
#include "game/economy/purchases.h"
#include "game/framework/controllers.h"

namespace Keldara {

struct ProductSaveData {
  std::string id;
  int purchasedCount = 0;
  std::int64_t purchasedTimeTicks = 0;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(ProductSaveData, id, purchasedCount,
                                              purchasedTimeTicks)
};

// The rules of the limits, given the product's record (null: never bought) and now.
namespace StoreRules {
// Midnight at the start of the day of `ticks` (wall-clock ticks are local time).
std::int64_t DayStart(std::int64_t ticks);
// The purchases that count against the limit now: for a daily count, none when the last
// purchase was on an earlier day.
int CountedPurchases(const StoreProduct& product, const ProductSaveData* record, std::int64_t now);
bool IsAvailable(const StoreProduct& product, const ProductSaveData* record, std::int64_t now);
// The ticks until a product that is waiting for its time becomes available again; none for
// limits that do not wait for time (or while available).
std::optional<std::int64_t> TicksUntilAvailable(const StoreProduct& product,
                                                const ProductSaveData* record, std::int64_t now);
// "hh:mm:ss" of the time left, rounded up to the second; hours go beyond 24 when needed.
std::string CountdownText(std::int64_t ticks);
}  // namespace StoreRules

namespace Models {

struct StoreData {
  std::vector<ProductSaveData> saveDatas;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(StoreData, saveDatas)
};

class StoreModel : public engine::SavedComponentOf<StoreData> {
 public:
  // Filled at creation from the economy content (content/economy/store.json).
  std::vector<StoreCategory> categories;

  const std::vector<StoreCategory>& Categories() const { return categories; }
  const std::vector<ProductSaveData>& SaveDatas() const { return data_.saveDatas; }
  const StoreProduct* GetProduct(const std::string& id) const;
  const ProductSaveData* FindRecord(const std::string& id) const;
  int GetPurchasedCount(const std::string& id) const;
  void SetPurchasedCount(const std::string& id, int count);
  std::int64_t GetPurchasedDateTime(const std::string& id) const;
  void SetPurchasedDateTime(const std::string& id, std::int64_t ticks);

  std::function<void(const std::string&, PurchaseCallback)> OnBuyProduct;
  std::function<bool(const std::string&)> OnIsProductAvailable;
  void BuyProduct(const std::string& id, PurchaseCallback callback) const {
    if (OnBuyProduct) OnBuyProduct(id, std::move(callback));
  }
  bool IsProductAvailable(const std::string& id) const {
    return OnIsProductAvailable && OnIsProductAvailable(id);
  }

  engine::Event<> OnSaveDataChanged;

 protected:
  void OnCreated() override;
  void OnDataApplied() override;

 private:
  ProductSaveData& Record(const std::string& id);
};

}  // namespace Models

namespace Controllers {

class StoreController : public ControllerBase {
 public:
  bool IsProductAvailable(const std::string& id) const;
  void BuyProduct(const std::string& id, PurchaseCallback callback);
  // Clears the counts of daily products bought on an earlier day, and keeps a watch that
  // clears each one at its midnight.
  void CheckAndResetAllDailyCounts();
  // Purchases started and not yet reported (an advert being watched).
  int InFlight(const std::string& id) const;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  engine::Routine ResetAt(std::string id, std::int64_t end);
  std::int64_t Now() const;

  std::vector<engine::RoutineHandle> resets_;
  std::shared_ptr<std::map<std::string, int>> inFlight_ =
      std::make_shared<std::map<std::string, int>>();
};

}  // namespace Controllers

}  // namespace Keldara
