// Paying for purchases with coins, for free and with adverts, and what they give.

#include <limits>

#include "economy_fixture.h"

namespace Keldara::Testing {
namespace {

class PurchasesTest : public EconomyFixture {
 protected:
  // Builds a purchase that is not in the content, so a test picks its own price. The models take
  // it by pointer, and the tests keep it alive until the outcome is in.
  Purchase PricedInCoins(int price, PurchaseRewardType reward = PurchaseRewardType::None) {
    Purchase p;
    p.name = "Test";
    p.priceType = PurchasePriceType::Coins;
    p.coinsPrice = price;
    p.rewardType = reward;
    return p;
  }
  Purchase Advert(int coinsReward) {
    Purchase p;
    p.name = "Advert";
    p.priceType = PurchasePriceType::Ads;
    p.rewardType = PurchaseRewardType::Coins;
    p.coinsReward = coinsReward;
    return p;
  }
  // Runs frames until the outcome comes, at most two seconds' worth.
  void Await(const Outcome& o) {
    // Stops at the first report and does not fail by itself when none comes, so the caller has to
    // check the outcome afterwards.
    for (int i = 0; i < 120 && o.calls == 0; ++i) Frames(1);
  }
};

TEST_F(PurchasesTest, CoinsPricesAreChargedAndRefusedWithoutEnough) {
  Coins().SetCoins(50);
  const Purchase p = PricedInCoins(50);
  Outcome o;
  // A coins purchase is settled inside the call: the outcome is checked with no frame in between.
  // Paying the full 50 shows that a balance equal to the price is enough.
  Purchases().MakePurchase(&p, o.Callback());
  EXPECT_EQ(o.calls, 1);
  EXPECT_TRUE(o.success.value_or(false));
  EXPECT_FALSE(o.reward.has_value()) << "a reward of None gives no reward object";
  EXPECT_EQ(Coins().Coins(), 0);

  Outcome refused;
  // The same purchase again with 0 coins left. It must be refused with a report, and the balance
  // must not drop below zero.
  Purchases().MakePurchase(&p, refused.Callback());
  EXPECT_EQ(refused.calls, 1);
  EXPECT_FALSE(refused.success.value_or(true));
  EXPECT_EQ(Coins().Coins(), 0);
  EXPECT_FALSE(Purchases().IsCanMakePurchase(&p));
}

TEST_F(PurchasesTest, AnExplicitPriceNeedsACoinsPurchase) {
  Coins().SetCoins(100);
  // An explicit price is accepted only for a purchase priced in coins. This one is free, so the
  // call fails and the 12 coins are not taken.
  Purchase free;
  free.priceType = PurchasePriceType::Free;
  Outcome o;
  Purchases().MakePurchaseForCoins(&free, 12, o.Callback());
  EXPECT_FALSE(o.success.value_or(true));
  EXPECT_EQ(Coins().Coins(), 100);

  const Purchase reset = PricedInCoins(999);  // the asset's own price is not what is paid
  Outcome paid;
  Purchases().MakePurchaseForCoins(&reset, 12, paid.Callback());
  EXPECT_TRUE(paid.success.value_or(false));
  // 100 - 12 = 88: the price passed in is charged and the purchase's own 999 is ignored.
  EXPECT_EQ(Coins().Coins(), 88);
  Outcome negative;
  Purchases().MakePurchaseForCoins(&reset, -5, negative.Callback());
  EXPECT_FALSE(negative.success.value_or(true)) << "a negative price would pay the player";
  EXPECT_EQ(Coins().Coins(), 88);
}

TEST_F(PurchasesTest, UnknownPurchasesAndAMissingControllerFail) {
  Outcome none;
  // None has no purchase behind it, yet the caller still gets exactly one report.
  Purchases().MakePurchase(PurchaseId::None, none.Callback());
  EXPECT_EQ(none.calls, 1);
  EXPECT_FALSE(none.success.value_or(true));
  // With its object inactive the controller no longer serves purchases. The call must answer with
  // a failure instead of leaving the caller waiting, and IsCanMakePurchase must agree with it.
  purchasesController->Object().SetActive(false);
  Outcome off;
  Purchases().MakePurchase(PurchaseId::Coins4, off.Callback());
  EXPECT_FALSE(off.success.value_or(true));
  EXPECT_FALSE(Purchases().IsCanMakePurchase(PurchaseId::Coins4));
  EXPECT_EQ(Coins().Coins(), 0);
}

TEST_F(PurchasesTest, ShippedRewardsGiveItemsAndCoins) {
  Outcome o;
  // Goes through the shipped content by id, so the figures below change when BestStarter is
  // rebalanced. The balance starts at 0 and ends at 50, the coins in the reward.
  Purchases().MakePurchase(PurchaseId::BestStarter, o.Callback());
  ASSERT_TRUE(o.success.value_or(false));
  ASSERT_TRUE(o.reward.has_value());
  EXPECT_EQ(o.reward->coins, 50);
  ASSERT_EQ(o.reward->items.size(), 3U);
  EXPECT_EQ(Coins().Coins(), 50);
  EXPECT_EQ(CountOf("Hatchet"), 1);
  EXPECT_EQ(CountOf("Apple"), 5);
  EXPECT_EQ(CountOf("WaterFlask"), 2);
}

TEST_F(PurchasesTest, RandomItemsComeFromTheLootTable) {
  Coins().SetCoins(80);
  Outcome o;
  Purchases().MakePurchase(PurchaseId::BestResources, o.Callback());
  ASSERT_TRUE(o.success.value_or(false));
  ASSERT_TRUE(o.reward.has_value());
  // The draw is random, so nothing is compared with fixed amounts: the inventory's count for the
  // drawn definitions must equal the sum of the drawn amounts. This works only while the reward
  // lists a definition once. Two entries of 3 and 2 of the same item would give 10 counted against
  // 5 drawn.
  int given = 0;
  for (const auto& item : o.reward->items) given += CountOf(item.definition->Name().c_str());
  int drawn = 0;
  for (const auto& item : o.reward->items) drawn += item.amount;
  EXPECT_EQ(given, drawn) << "the popup shows exactly what went into the inventory";
}

TEST_F(PurchasesTest, AddingCoinsSaturatesInsteadOfOverflowing) {
  // Starts 10 below the largest int, so adding 500 would overflow an int; the balance has to stop
  // at the maximum.
  Coins().SetCoins(std::numeric_limits<int>::max() - 10);
  Coins().AddCoins(500);
  EXPECT_EQ(Coins().Coins(), std::numeric_limits<int>::max());
  // The amount is 64 bits wide. The lowest such value added to the largest int still fits in 64
  // bits, and the result is then clamped to 0.
  Coins().AddCoins(std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(Coins().Coins(), 0);
  Coins().SetCoins(-3);
  EXPECT_EQ(Coins().Coins(), 0);
  // Loading a record is a separate way in, so it needs the same lower bound as SetCoins.
  Coins().ApplyData(R"({"coins": -40})");
  EXPECT_EQ(Coins().Coins(), 0) << "a saved record cannot leave the player owing coins";
}

TEST_F(PurchasesTest, RandomCoinsFollowTheirWeightsOnASeededSource) {
  RandomCoinsSettings table;
  // Entries are coins and weight, and chanceWeight is the weight of winning nothing. The total is
  // 1 + 1 + 2 = 4, so 0 comes up in 2/4 of the draws, and 10 and 50 in 1/4 each.
  table.entries = {{10, 1}, {50, 1}};
  table.chanceWeight = 2;
  // The fixed seed makes the counts repeatable from run to run.
  engine::Random random(1234);
  int zero = 0;
  int ten = 0;
  int fifty = 0;
  constexpr int kDraws = 4000;
  for (int i = 0; i < kDraws; ++i) {
    const int coins = table.GetRandomCoins(random);
    // Each comparison adds 0 or 1 to its counter, so a draw with some other amount would be
    // missing from the sum checked below.
    zero += coins == 0;
    ten += coins == 10;
    fifty += coins == 50;
  }
  EXPECT_EQ(zero + ten + fifty, kDraws);
  // Over 4000 draws the standard deviation of this share is about 0.008, so 0.03 leaves room for
  // chance but not for a wrong weight.
  EXPECT_NEAR(zero / static_cast<double>(kDraws), 0.5, 0.03);
  EXPECT_NEAR(ten / static_cast<double>(kDraws), 0.25, 0.03);
  EXPECT_NEAR(fifty / static_cast<double>(kDraws), 0.25, 0.03);

  // The reward reports the amount drawn.
  Purchase p;
  p.rewardType = PurchaseRewardType::RandomCoins;
  p.randomCoinsReward = table;
  // Seeds the engine's own generator to keep the run repeatable. The check holds for whichever
  // amount is drawn, including 0, since it compares the balance with the reported reward.
  engine.GetRandom().Seed(7);
  Outcome o;
  Purchases().MakePurchase(&p, o.Callback());
  ASSERT_TRUE(o.reward.has_value());
  EXPECT_EQ(Coins().Coins(), o.reward->coins);
}

struct AdvertCase {
  const char* name;
  engine::AdFill fill;
  engine::AdWatch watch;
  engine::AdReportOrder order;
  // Decides both expectations: the reported success and whether the 30 coins arrive.
  bool paid;
};

class AdvertPurchases : public PurchasesTest, public ::testing::WithParamInterface<AdvertCase> {};

TEST_P(AdvertPurchases, PayOnlyForAnAdvertWatchedToTheEnd) {
  const AdvertCase& c = GetParam();
  // The advert has to be loaded before the settings below change, so that they act on the show and
  // not on the first load.
  ASSERT_TRUE(Ads().IsRewardedLoaded());
  ads.SetFill(c.fill);
  ads.SetWatch(c.watch);
  ads.SetOrder(c.order);
  const Purchase p = Advert(30);
  Outcome o;
  Purchases().MakePurchase(&p, o.Callback());
  EXPECT_EQ(o.calls, 0) << "nothing is reported before the advert ends";
  EXPECT_TRUE(engine.Pauses().IsHeld(engine::PauseOwner::Advert));
  Await(o);
  EXPECT_EQ(o.calls, 1);
  // The default is the opposite of the expected value, so an outcome without a report fails in
  // paid and unpaid rows alike.
  EXPECT_EQ(o.success.value_or(!c.paid), c.paid);
  EXPECT_EQ(Coins().Coins(), c.paid ? 30 : 0);
  EXPECT_FALSE(engine.Pauses().IsHeld(engine::PauseOwner::Advert));
  Frames(30);
  EXPECT_EQ(o.calls, 1) << "a late report does not call again";
}

// ClosedFirst still pays, so a close report alone must not be taken as a refusal while the reward
// may follow. FailedToShow keeps the watch setting at Reward, which leaves the failed show as the
// only reason for not paying.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, AdvertPurchases,
    ::testing::Values(AdvertCase{"EarnedFirst", engine::AdFill::Fill, engine::AdWatch::Reward,
                                 engine::AdReportOrder::EarnedFirst, true},
                      AdvertCase{"ClosedFirst", engine::AdFill::Fill, engine::AdWatch::Reward,
                                 engine::AdReportOrder::ClosedFirst, true},
                      AdvertCase{"Skipped", engine::AdFill::Fill, engine::AdWatch::Skip,
                                 engine::AdReportOrder::EarnedFirst, false},
                      AdvertCase{"FailedToShow", engine::AdFill::Fail, engine::AdWatch::Reward,
                                 engine::AdReportOrder::EarnedFirst, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PurchasesTest, TheSecondNetworkServesWhenTheFirstHasNone) {
  // The first network's rewarded advert is used up by a show that fails; the second's
  // placement is loaded.
  ads.SetFill(engine::AdFill::Fail);
  // ShowRewarded reports a bare bool, so the Outcome is filled by hand here instead of through
  // Callback().
  Outcome used;
  Ads().ShowRewarded([&used](bool w) {
    used.success = w;
    ++used.calls;
  });
  Await(used);
  // Filling works again before the purchase, so the second network's show can succeed. The first
  // network's advert is already spent, which leaves the loaded placement to serve this one.
  ads.SetFill(engine::AdFill::Fill);
  ASSERT_TRUE(adsController->SecondNetworkLoaded());
  const Purchase p = Advert(40);
  Outcome o;
  Purchases().MakePurchase(&p, o.Callback());
  Await(o);
  EXPECT_TRUE(o.success.value_or(false));
  EXPECT_EQ(Coins().Coins(), 40);
  EXPECT_FALSE(adsController->SecondNetworkLoaded()) << "used until it loads again";
}

TEST_F(PurchasesTest, EachCallKeepsItsOwnCallback) {
  const Purchase first = Advert(30);
  const Purchase second = Advert(70);
  Outcome a;
  Outcome b;
  Purchases().MakePurchase(&first, a.Callback());
  // No frame runs between the two calls, so the second finds the first advert still pending and is
  // refused inside the call itself.
  Purchases().MakePurchase(&second, b.Callback());  // while the first advert runs
  EXPECT_EQ(b.calls, 1);
  EXPECT_FALSE(b.success.value_or(true)) << "the later call hears at once it was not served";
  Await(a);
  EXPECT_EQ(a.calls, 1);
  EXPECT_TRUE(a.success.value_or(false));
  EXPECT_EQ(b.calls, 1) << "the first advert's outcome does not reach the later caller";
  // Only the first reward is paid: 30, not 70 or 100.
  EXPECT_EQ(Coins().Coins(), 30);
}

TEST_F(PurchasesTest, AnAbandonedCallsOutcomeGoesNowhere) {
  const Purchase p = Advert(30);
  Outcome o;
  Purchases().MakePurchase(&p, o.Callback());
  // Switching the controller off while the advert runs drops the call: the callback stays silent,
  // no coins are paid and the advert's pause is released. This differs from a purchase made when
  // the controller is already off, which reports a failure at once.
  purchasesController->Object().SetActive(false);
  Frames(60);
  EXPECT_EQ(o.calls, 0);
  EXPECT_EQ(Coins().Coins(), 0);
  EXPECT_FALSE(engine.Pauses().IsHeld(engine::PauseOwner::Advert));
}

TEST_F(PurchasesTest, FailedLoadsAreRetriedInRealTimeWhilePaused) {
  // Held for the whole test, so game time stands still, as the time scale of 0 checked at the end
  // confirms. The retry therefore cannot be counting game time.
  engine.HoldPause(engine::PauseOwner::Settings);
  ads.SetFill(engine::AdFill::Fail);
  Outcome o;
  Ads().ShowRewarded([&o](bool w) {
    o.success = w;
    ++o.calls;
  });  // fails to show
  Await(o);
  ads.SetFill(engine::AdFill::Fill);
  // The second network has the fall-back; take it away so only the first's reload counts.
  ads.SetSecondFill(engine::AdFill::Fail);
  Outcome second;
  // This show uses up the second network's advert, and its reload then fails, so afterwards
  // neither network has one.
  Ads().ShowRewarded([&second](bool w) {
    second.success = w;
    ++second.calls;
  });
  Await(second);
  EXPECT_FALSE(Ads().IsRewardedLoaded());
  // 29 seconds of frames fall short of the retry and 2 more pass it, which places the 30-second
  // wait between the two checks.
  Frames(60 * 29);
  EXPECT_FALSE(Ads().IsRewardedLoaded());
  Frames(60 * 2);
  EXPECT_TRUE(Ads().IsRewardedLoaded()) << "retried after 30 s of real time";
  EXPECT_EQ(engine.TimeScale(), 0.0F);
}

}  // namespace
}  // namespace Keldara::Testing
