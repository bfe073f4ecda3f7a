/*
 * Decides whether a limited product can be bought now, passes the buying on to PurchasesModel and
 * records what succeeded. StoreRules is plain arithmetic on a product, its record and a given
 * time. StoreModel holds the categories and the saved records, and its setters raise
 * OnSaveDataChanged. StoreController installs its handlers in the model while enabled, so calls on
 * the model reach it. A successful purchase of a limited product writes the time and count that
 * the next availability check reads.
 */
#include "game/economy/store.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "game/framework/models_holder.h"

namespace Keldara {

namespace StoreRules {

// Rounds down for negative ticks too, where plain division would round towards zero and put them
// in day 0. With a day of 10 ticks, 25 gives 20, and -1 gives (-1 - 10 + 1) / 10 = -1, so -10.
std::int64_t DayStart(std::int64_t ticks) {
  const std::int64_t day = ticks >= 0 ? ticks / engine::kTicksPerDay
                                      : (ticks - engine::kTicksPerDay + 1) / engine::kTicksPerDay;
  return day * engine::kTicksPerDay;
}

int CountedPurchases(const StoreProduct& product, const ProductSaveData* record, std::int64_t now) {
  if (!record) return 0;
  // The stored count may be left over from an earlier day, so it is ignored here without being
  // changed. This holds even before CheckAndResetAllDailyCounts has cleared it.
  if (product.limitation == ProductLimitation::DailyCount &&
      DayStart(record->purchasedTimeTicks) < DayStart(now)) {
    return 0;
  }
  return record->purchasedCount;
}

bool IsAvailable(const StoreProduct& product, const ProductSaveData* record, std::int64_t now) {
  const std::int64_t last = record ? record->purchasedTimeTicks : 0;
  switch (product.limitation) {
    case ProductLimitation::None:
      return true;
    case ProductLimitation::Count:
    case ProductLimitation::DailyCount:
      return CountedPurchases(product, record, now) < product.countLimit;
    case ProductLimitation::TimePeriod:
      // The comparison is strict: with a 60 second period and a purchase at second 100, the
      // product is still waiting at 160 and available just after.
      return !record ||
             static_cast<double>(now - last) >
                 static_cast<double>(product.timePeriodSecLimit) * engine::kTicksPerSecond;
    case ProductLimitation::Daily:
      return !record || DayStart(now) > DayStart(last);
  }
  return false;
}

std::optional<std::int64_t> TicksUntilAvailable(const StoreProduct& product,
                                                const ProductSaveData* record, std::int64_t now) {
  if (!record || IsAvailable(product, record, now)) return std::nullopt;
  const std::int64_t last = record->purchasedTimeTicks;
  switch (product.limitation) {
    case ProductLimitation::TimePeriod:
      return last +
             static_cast<std::int64_t>(static_cast<double>(product.timePeriodSecLimit) *
                                       engine::kTicksPerSecond) -
             now;
    case ProductLimitation::Daily:
    case ProductLimitation::DailyCount:
      return DayStart(last) + engine::kTicksPerDay - now;
    case ProductLimitation::None:
    case ProductLimitation::Count:
      break;
  }
  return std::nullopt;
}

std::string CountdownText(std::int64_t ticks) {
  // Rounding up keeps a started second on show, so the text reaches 00:00:00 only when no ticks
  // are left; negative input also gives zero. 90061 seconds come out as 25:01:01.
  const std::int64_t seconds =
      std::max<std::int64_t>(0, (ticks + engine::kTicksPerSecond - 1) / engine::kTicksPerSecond);
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return text;
}

}  // namespace StoreRules

namespace Models {

void StoreModel::OnCreated() {
  if (!categories.empty()) return;
  if (const auto* content = GetEngine().GetServices().Find<const EconomyContent>())
    categories = content->Categories();
}

void StoreModel::OnDataApplied() {
  OnSaveDataChanged.Invoke();
}

const StoreProduct* StoreModel::GetProduct(const std::string& id) const {
  for (const StoreCategory& category : categories) {
    for (const StoreProduct* product : category.products) {
      if (product->id == id) return product;
    }
  }
  return nullptr;
}

const ProductSaveData* StoreModel::FindRecord(const std::string& id) const {
  for (const ProductSaveData& record : data_.saveDatas) {
    if (record.id == id) return &record;
  }
  return nullptr;
}

// Adds an empty record on first use. The reference holds only until saveDatas next grows, so
// callers write through it at once and do not keep it.
ProductSaveData& StoreModel::Record(const std::string& id) {
  for (ProductSaveData& record : data_.saveDatas) {
    if (record.id == id) return record;
  }
  data_.saveDatas.push_back({id, 0, 0});
  return data_.saveDatas.back();
}

int StoreModel::GetPurchasedCount(const std::string& id) const {
  const ProductSaveData* record = FindRecord(id);
  return record ? record->purchasedCount : 0;
}

void StoreModel::SetPurchasedCount(const std::string& id, int count) {
  Record(id).purchasedCount = count;
  OnSaveDataChanged.Invoke();
}

std::int64_t StoreModel::GetPurchasedDateTime(const std::string& id) const {
  const ProductSaveData* record = FindRecord(id);
  return record ? record->purchasedTimeTicks : 0;
}

void StoreModel::SetPurchasedDateTime(const std::string& id, std::int64_t ticks) {
  Record(id).purchasedTimeTicks = ticks;
  OnSaveDataChanged.Invoke();
}

}  // namespace Models

namespace Controllers {

namespace {
Models::StoreModel* HolderStore() {
  return ModelsHolder::Get(&ModelsHolder::storeModel);
}
}  // namespace

std::int64_t StoreController::Now() const {
  return GetEngine().Clock().NowTicks();
}

void StoreController::OnEnabled() {
  // A fresh map, so purchases still running from an earlier enabling count down in the old one
  // they hold and do not block products now.
  inFlight_ = std::make_shared<std::map<std::string, int>>();
  if (Models::StoreModel* store = HolderStore()) {
    store->OnBuyProduct = [this](const std::string& id, PurchaseCallback callback) {
      BuyProduct(id, std::move(callback));
    };
    store->OnIsProductAvailable = [this](const std::string& id) { return IsProductAvailable(id); };
  } else {
    GetEngine().GetLog().Error("There is no store model for the store controller");
  }
  CheckAndResetAllDailyCounts();
}

void StoreController::OnDisabled() {
  if (Models::StoreModel* store = HolderStore()) {
    // Cleared because the lambdas hold this. Without them the model's IsProductAvailable gives
    // false and its BuyProduct does nothing, not even calling back.
    store->OnBuyProduct = nullptr;
    store->OnIsProductAvailable = nullptr;
  }
  resets_.clear();  // the routines stop with the controller
}

int StoreController::InFlight(const std::string& id) const {
  const auto it = inFlight_->find(id);
  return it == inFlight_->end() ? 0 : it->second;
}

bool StoreController::IsProductAvailable(const std::string& id) const {
  const Models::StoreModel* store = HolderStore();
  const StoreProduct* product = store ? store->GetProduct(id) : nullptr;
  if (!product) return false;
  if (!StoreRules::IsAvailable(*product, store->FindRecord(id), Now())) return false;
  // A purchase under way counts against a count limit until it reports.
  if (product->limitation == ProductLimitation::None) return true;
  const int counted = StoreRules::CountedPurchases(*product, store->FindRecord(id), Now());
  const bool counts = product->limitation == ProductLimitation::Count ||
                      product->limitation == ProductLimitation::DailyCount;
  // With a limit of 3, two bought and one under way make 3, so a further one is refused. The time
  // limits have no count, so a single purchase under way blocks them.
  return counts ? counted + InFlight(id) < product->countLimit : InFlight(id) == 0;
}

void StoreController::BuyProduct(const std::string& id, PurchaseCallback callback) {
  if (!callback) return;
  Models::StoreModel* store = HolderStore();
  const StoreProduct* product = store ? store->GetProduct(id) : nullptr;
  Models::PurchasesModel* purchases = ModelsHolder::Get(&ModelsHolder::purchasesModel);
  // Refused when sold out or waiting for its time, so that two clicks in one frame on the
  // last one buy it once.
  if (!product || !purchases || !IsProductAvailable(id) ||
      !purchases->IsCanMakePurchase(product->purchase)) {
    callback(false, std::nullopt);
    return;
  }
  // The lambda holds the map itself and not this, so the outcome is counted off and recorded even
  // if the controller has been disabled by then. The entry is added first so that a report made
  // before MakePurchase returns still finds it.
  auto inFlight = inFlight_;
  ++(*inFlight)[id];
  engine::Engine* engine = &GetEngine();
  purchases->MakePurchase(
      product->purchase, [inFlight, id, product, engine, callback = std::move(callback)](
                             bool success, const std::optional<PurchaseReward>& reward) {
        if (--(*inFlight)[id] <= 0) inFlight->erase(id);
        Models::StoreModel* model = HolderStore();
        if (success && model && product->limitation != ProductLimitation::None) {
          const std::int64_t now = engine->Clock().NowTicks();
          // Read before the new time is written: once the record carries today's time, yesterday's
          // count would pass as today's. Three bought yesterday count as 0 here, so 1 is stored.
          const int counted = StoreRules::CountedPurchases(*product, model->FindRecord(id), now);
          model->SetPurchasedDateTime(id, now);
          model->SetPurchasedCount(id, counted + 1);
        }
        callback(success, reward);
      });
}

// Records whose product is gone from the content, has another kind of limit or has a zero count
// are passed over. The rest are cleared now or get a routine that waits for the end of their day.
void StoreController::CheckAndResetAllDailyCounts() {
  Models::StoreModel* store = HolderStore();
  if (!store) return;
  const std::int64_t now = Now();
  const std::vector<ProductSaveData> records = store->SaveDatas();  // reset below may add
  for (const ProductSaveData& record : records) {
    const StoreProduct* product = store->GetProduct(record.id);
    if (!product || product->limitation != ProductLimitation::DailyCount ||
        record.purchasedCount <= 0)
      continue;
    const std::int64_t end = StoreRules::DayStart(record.purchasedTimeTicks) + engine::kTicksPerDay;
    if (now >= end) {
      store->SetPurchasedCount(record.id, 0);
    } else {
      resets_.push_back(StartRoutine(ResetAt(record.id, end)));
    }
  }
}

engine::Routine StoreController::ResetAt(std::string id, std::int64_t end) {
  // The wall clock, not game time: the day ends at midnight whatever the time scale.
  co_await engine::WaitUntil{[this, end] { return Now() >= end; }};
  // The purchase time is read again after the wait: a purchase made after midnight falls on a day
  // that starts at or past end, and its count must stay.
  Models::StoreModel* store = HolderStore();
  if (store && StoreRules::DayStart(store->GetPurchasedDateTime(id)) < end)
    store->SetPurchasedCount(id, 0);
}

}  // namespace Controllers

}  // namespace Keldara
