// The store's limits over the wall clock, its countdowns, and buying within the limits.

#include "economy_fixture.h"

namespace Keldara::Testing {
namespace {

using engine::TicksFromCivil;

// The id "P" matches the records in the table below. Limits that a kind of product does not use
// stay at 0.
StoreProduct Limited(ProductLimitation limitation, int countLimit = 0, float period = 0) {
  StoreProduct p;
  p.id = "P";
  p.limitation = limitation;
  p.countLimit = countLimit;
  p.timePeriodSecLimit = period;
  return p;
}

struct LimitCase {
  const char* name;
  StoreProduct product;
  // Empty means the product was never bought, and the rules then get a null record.
  std::optional<ProductSaveData> record;
  // The time is passed in and not read from a clock, so a row can stand at an exact tick.
  std::int64_t now;
  bool available;
  const char* countdown;  // null: none
};

// One minute before midnight, so short steps from here cross into the next day.
const std::int64_t kBought = TicksFromCivil(2026, 3, 14, 23, 59, 0);

class StoreLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(StoreLimits, AvailabilityAndCountdownFollowTheClock) {
  const LimitCase& c = GetParam();
  const ProductSaveData* record = c.record ? &*c.record : nullptr;
  EXPECT_EQ(StoreRules::IsAvailable(c.product, record, c.now), c.available);
  const auto left = StoreRules::TicksUntilAvailable(c.product, record, c.now);
  // A missing countdown is not the same as being available: a sold-out Count product is
  // unavailable but has no time at which it returns.
  if (c.countdown) {
    ASSERT_TRUE(left.has_value());
    EXPECT_EQ(StoreRules::CountdownText(*left), c.countdown);
  } else {
    EXPECT_FALSE(left.has_value());
  }
}

// A period is still closed at its exact end, with "00:00:00" left, and opens one tick later.
// PeriodCountdown runs from 10:00 for an hour, so at 10:15:20 there are 44:40 left. Turning the
// clock back a day does not free a daily product: from 23:59 on the 13th to the midnight after the
// purchase day is 24 hours and 1 minute.
INSTANTIATE_TEST_SUITE_P(
    Table, StoreLimits,
    ::testing::Values(
        LimitCase{"NeverBought", Limited(ProductLimitation::Count, 1), std::nullopt, kBought, true,
                  nullptr},
        LimitCase{"CountSoldOut", Limited(ProductLimitation::Count, 1),
                  ProductSaveData{"P", 1, kBought}, kBought + engine::kTicksPerDay * 30, false,
                  nullptr},
        LimitCase{"DailyAt2359", Limited(ProductLimitation::Daily),
                  ProductSaveData{"P", 1, kBought}, kBought + 30 * engine::kTicksPerSecond, false,
                  "00:00:30"},
        LimitCase{"DailyAtMidnight", Limited(ProductLimitation::Daily),
                  ProductSaveData{"P", 1, kBought}, TicksFromCivil(2026, 3, 15), true, nullptr},
        LimitCase{"PeriodAtItsEnd", Limited(ProductLimitation::TimePeriod, 0, 3600),
                  ProductSaveData{"P", 1, TicksFromCivil(2026, 3, 14, 10)},
                  TicksFromCivil(2026, 3, 14, 11), false, "00:00:00"},
        LimitCase{"PeriodJustAfter", Limited(ProductLimitation::TimePeriod, 0, 3600),
                  ProductSaveData{"P", 1, TicksFromCivil(2026, 3, 14, 10)},
                  TicksFromCivil(2026, 3, 14, 11) + 1, true, nullptr},
        LimitCase{"PeriodCountdown", Limited(ProductLimitation::TimePeriod, 0, 3600),
                  ProductSaveData{"P", 1, TicksFromCivil(2026, 3, 14, 10)},
                  TicksFromCivil(2026, 3, 14, 10, 15, 20), false, "00:44:40"},
        LimitCase{"DailyCountFull", Limited(ProductLimitation::DailyCount, 2),
                  ProductSaveData{"P", 2, kBought}, kBought + 1, false, "00:01:00"},
        LimitCase{"DailyCountYesterday", Limited(ProductLimitation::DailyCount, 2),
                  ProductSaveData{"P", 2, kBought}, TicksFromCivil(2026, 3, 15, 0, 0, 1), true,
                  nullptr},
        LimitCase{"ClockTurnedBack", Limited(ProductLimitation::Daily),
                  ProductSaveData{"P", 1, kBought}, kBought - engine::kTicksPerDay, false,
                  "24:01:00"},
        LimitCase{"ClockTurnedForward", Limited(ProductLimitation::TimePeriod, 0, 3600),
                  ProductSaveData{"P", 1, kBought}, kBought + engine::kTicksPerDay, true, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// A started second counts as a whole one, so a single tick shows 00:00:01 and the text does not
// reach zero while time is left. Negative time shows as zero. Hours do not wrap at 24: 25 * 3600 +
// 61 seconds is 25:01:01.
TEST(StoreCountdown, RoundsUpAndGoesBeyondADay) {
  EXPECT_EQ(StoreRules::CountdownText(0), "00:00:00");
  EXPECT_EQ(StoreRules::CountdownText(1), "00:00:01");
  EXPECT_EQ(StoreRules::CountdownText(-5 * engine::kTicksPerSecond), "00:00:00");
  EXPECT_EQ(StoreRules::CountdownText((25 * 3600 + 61) * engine::kTicksPerSecond), "25:01:01");
}

class StoreTest : public EconomyFixture {};

TEST_F(StoreTest, ACountProductWithLimitOneSellsOnce) {
  Outcome o;
  Store().BuyProduct("BestStarter", o.Callback());
  EXPECT_TRUE(o.success.value_or(false));
  EXPECT_EQ(Store().GetPurchasedCount("BestStarter"), 1);
  EXPECT_FALSE(Store().IsProductAvailable("BestStarter"));
  Outcome again;
  // The second try is refused before anything is paid out, so coins and items keep the amounts of
  // one purchase.
  Store().BuyProduct("BestStarter", again.Callback());
  EXPECT_FALSE(again.success.value_or(true));
  EXPECT_EQ(Coins().Coins(), 50) << "paid out once";
  EXPECT_EQ(CountOf("Hatchet"), 1);
}

TEST_F(StoreTest, TwoClicksInOneFrameOnTheLastAdvertProductBuyOnce) {
  // Coins6: an advert product that sells once; both clicks come before the advert ends.
  Outcome first;
  Outcome second;
  Store().BuyProduct("Coins6", first.Callback());
  // No frame runs between the two clicks, so the first purchase is still waiting for its advert.
  // The second is refused inside its own call.
  Store().BuyProduct("Coins6", second.Callback());
  EXPECT_EQ(second.calls, 1);
  EXPECT_FALSE(second.success.value_or(true));
  for (int i = 0; i < 120 && first.calls == 0; ++i) Frames(1);
  EXPECT_TRUE(first.success.value_or(false));
  EXPECT_EQ(Store().GetPurchasedCount("Coins6"), 1);
  // The reward of 500 is paid once; 1000 would mean both clicks went through.
  EXPECT_EQ(Coins().Coins(), 500);
}

TEST_F(StoreTest, ADailyCountIsOverAtMidnightWhileTheGameRuns) {
  // EquipmentSet1: two a day, paid by advert.
  auto buy = [this] {
    Outcome o;
    Store().BuyProduct("EquipmentSet1", o.Callback());
    for (int i = 0; i < 120 && o.calls == 0; ++i) Frames(1);
    // False stands for a refused purchase as well as for one that got no answer within 120 frames.
    return o.success.value_or(false);
  };
  // Two minutes before midnight, so both purchases of the day are made on the 14th.
  clock->Set(TicksFromCivil(2026, 3, 14, 23, 58));
  ASSERT_TRUE(buy());
  Frames(40);  // the next advert loads
  ASSERT_TRUE(buy());
  Frames(40);
  EXPECT_FALSE(Store().IsProductAvailable("EquipmentSet1"));
  EXPECT_FALSE(buy());
  clock->Set(TicksFromCivil(2026, 3, 15, 0, 0, 5));  // no restart, no reset check
  EXPECT_TRUE(Store().IsProductAvailable("EquipmentSet1"));
  const StoreProduct* product = Store().GetProduct("EquipmentSet1");
  // The record still holds yesterday's purchases at this point. CountedPurchases weighs it against
  // the current time and gives 0, which is why the product is available without anything having
  // cleared the record.
  EXPECT_EQ(StoreRules::CountedPurchases(*product, Store().FindRecord("EquipmentSet1"),
                                         clock->NowTicks()),
            0)
      << "yesterday's purchases count as none today";
  Frames(40);
  EXPECT_TRUE(buy());
  // The purchase after midnight starts the stored count again at 1 instead of raising 2 to 3.
  EXPECT_EQ(Store().GetPurchasedCount("EquipmentSet1"), 1)
      << "today's first, not yesterday's third";
}

TEST_F(StoreTest, ADailyCountBoughtYesterdayIsClearedWhenTheStoreStarts) {
  // The saved record is from 18:00 on the 13th, while the fixture's clock stands at noon on the
  // 14th. The ticks are inserted as a number, computed and not typed in.
  Store().ApplyData(R"({"saveDatas": [{"id": "Coins1", "purchasedCount": 3,
                        "purchasedTimeTicks": )" +
                    std::to_string(TicksFromCivil(2026, 3, 13, 18)) + "}]}");
  // Switching the object off and on starts the controller again after the record has been applied.
  // That start clears the stored count itself, unlike the midnight case above, where the old
  // record is only left out of the count.
  storeController->Object().SetActive(false);
  storeController->Object().SetActive(true);
  EXPECT_EQ(Store().GetPurchasedCount("Coins1"), 0);
  EXPECT_TRUE(Store().IsProductAvailable("Coins1"));
}

TEST_F(StoreTest, APeriodProductComesBackAfterItsPeriod) {
  Coins().SetCoins(200);
  clock->Set(TicksFromCivil(2026, 3, 14, 10));
  Outcome o;
  Store().BuyProduct("BestResources", o.Callback());
  ASSERT_TRUE(o.success.value_or(false));
  // Exactly one hour after the purchase the product is still closed, the same edge as
  // PeriodAtItsEnd; the second added below takes it past the end.
  clock->Set(TicksFromCivil(2026, 3, 14, 11));
  EXPECT_FALSE(Store().IsProductAvailable("BestResources"));
  clock->Advance(engine::kTicksPerSecond);
  EXPECT_TRUE(Store().IsProductAvailable("BestResources"));
}

TEST_F(StoreTest, AFailedPurchaseCountsNothing) {
  // The advert is shown but skipped, so the purchase fails only after some frames. The store must
  // count the sale on success and not on the click.
  ads.SetWatch(engine::AdWatch::Skip);
  Outcome o;
  Store().BuyProduct("Coins1", o.Callback());
  for (int i = 0; i < 120 && o.calls == 0; ++i) Frames(1);
  EXPECT_FALSE(o.success.value_or(true));
  EXPECT_EQ(Store().GetPurchasedCount("Coins1"), 0);
  EXPECT_TRUE(Store().IsProductAvailable("Coins1"));
  Outcome unknown;
  // An id that is not in the store still gets its report, and within the call, since no frame runs
  // before the check.
  Store().BuyProduct("NoSuchProduct", unknown.Callback());
  EXPECT_FALSE(unknown.success.value_or(true));
}

}  // namespace
}  // namespace Keldara::Testing
