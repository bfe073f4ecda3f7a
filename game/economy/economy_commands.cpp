/*
 * Implements the economy's console commands on top of the running game's models and engine
 * services. Each handler finds what it needs, fails with a readable message if that is absent, and
 * otherwise answers in text lines, mostly JSON. Buying and scripting adverts change state, while
 * the other commands only read it. RegisterEconomyCommands at the end ties the handlers to their
 * command words and argument limits.
 */
#include "game/economy/economy_commands.h"

#include <charconv>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/services/ads.h"
#include "engine/services/analytics.h"
#include "game/economy/ads.h"
#include "game/economy/purchases.h"
#include "game/economy/store.h"
#include "game/framework/models_holder.h"

namespace Keldara {

namespace {

using Args = engine::ConsoleCommands::Args;
using Reply = engine::CommandReply;
using Json = nlohmann::json;

// An advert purchase waits at most this many frames for its advert to report.
constexpr int kMaxAdvertFrames = 60 * 60;

Reply NoGame(const char* what) {
  return Reply::Fail(std::string("there is no ") + what + " (the main scene is not running)");
}

Reply Coins(engine::Engine&) {
  const auto* coins = ModelsHolder::Get(&ModelsHolder::coinsModel);
  if (!coins) return NoGame("coins model");
  return Reply::Line(Json{{"coins", coins->Coins()}}.dump());
}

// Words the refusal of a purchase that IsCanMakePurchase turned down. With a price of 50 and a
// balance of 20 it says "it costs 50 coins and the player has 20"; a missing coins model counts as
// 0. A free purchase has no price to blame, so it falls through to the last message.
std::string WhyNot(const Purchase& purchase) {
  const auto* coins = ModelsHolder::Get(&ModelsHolder::coinsModel);
  switch (purchase.priceType) {
    case PurchasePriceType::Coins:
      return "it costs " + std::to_string(purchase.coinsPrice) + " coins and the player has " +
             std::to_string(coins ? coins->Coins() : 0);
    case PurchasePriceType::Ads:
      return "no rewarded advert is loaded";
    case PurchasePriceType::Free:
      break;
  }
  return "there is no purchases controller";
}

Reply Buy(engine::Engine& e, const Args& a) {
  const auto id = engine::EnumFromName<PurchaseId>(a[0]);
  // None is a valid enum name but not a purchase, so it is refused like an unknown word.
  if (!id || *id == PurchaseId::None) {
    return Reply::Fail("unknown purchase \"" + a[0] + "\" (a PurchaseId name, e.g. Coins1)");
  }
  Models::PurchasesModel* purchases = ModelsHolder::Get(&ModelsHolder::purchasesModel);
  if (!purchases) return NoGame("purchases model");
  const Purchase* purchase = purchases->GetPurchase(*id);
  if (!purchase) return Reply::Fail("purchase " + a[0] + " is not configured");
  // Asked before the purchase is made, because making it can change the balance or use up the
  // loaded advert. The answer only picks the wording of a failure below and does not stop the
  // attempt.
  const bool could = purchases->IsCanMakePurchase(purchase);
  // Three states matter later: empty means nothing has been reported yet, true means the purchase
  // was made, and false means it was not.
  std::optional<bool> outcome;
  std::optional<PurchaseReward> given;
  purchases->MakePurchase(purchase,
                          [&outcome, &given](bool ok, const std::optional<PurchaseReward>& r) {
                            outcome = ok;
                            given = r;
                          });
  const auto* network = e.GetServices().Find<engine::LocalAdNetwork>();
  if (!outcome && network && network->Presents()) {
    // The player watches the placeholder in the window; the outcome comes later.
    return Reply::Line(Json{{"purchase", a[0]}, {"pending", true}}.dump());
  }
  // Advances the whole game in steps of 1/60 second until the outcome arrives, for at most 3600
  // frames, or 60 seconds of game time. If the callback already ran inside MakePurchase, no frame
  // is ticked.
  for (int frame = 0; !outcome && frame < kMaxAdvertFrames; ++frame) e.Tick(1.0 / 60.0);
  // The balance is read after the wait, so it shows any price paid or reward given meanwhile.
  const auto* coins = ModelsHolder::Get(&ModelsHolder::coinsModel);
  Json line{{"purchase", a[0]},
            {"success", outcome.value_or(false)},
            {"reward", RewardJson(given)},
            {"coins", coins ? coins->Coins() : 0}};
  Reply reply = Reply::Line(line.dump());
  // A failed purchase keeps its JSON line and gains an error as well. The reason is chosen in
  // order: not allowed beforehand gives WhyNot's text, a reported false blames the advert, and no
  // report at all says so.
  if (!outcome.value_or(false)) {
    reply.ok = false;
    reply.error =
        "purchase " + a[0] + " was not made: " +
        (!could ? WhyNot(*purchase)
         : outcome
             ? std::string("the advert did not run to its end (skipped, or it failed to show)")
             : std::string("the advert never reported"));
  }
  return reply;
}

// The settings are read back from the network, so the answer shows what is in force and not what
// was typed. Without an ads model, rewardedLoaded is false.
Json AdsState(const engine::LocalAdNetwork& n) {
  const auto* ads = ModelsHolder::Get(&ModelsHolder::adsModel);
  return {
      {"fill", n.Fill() == engine::AdFill::Fill ? "fill" : "fail"},
      {"watch", n.Watch() == engine::AdWatch::Reward ? "reward" : "skip"},
      {"order", n.Order() == engine::AdReportOrder::EarnedFirst ? "earned-first" : "closed-first"},
      {"rewardedLoaded", ads && ads->IsRewardedLoaded()},
      {"banner", n.BannerShown()}};
}

// "order" needs exactly two words and every other setting exactly one, so "ads fill now" gets the
// usage text. The setters change one setting each and leave the others as they were.
Reply Ads(engine::Engine& e, const Args& a) {
  auto* network = e.GetServices().Find<engine::LocalAdNetwork>();
  if (!network) return Reply::Fail("there is no local advert network");
  const std::string& what = a[0];
  const std::string usage = "usage: ads fill|fail|skip|reward|order earned-first|closed-first";
  if (what == "order") {
    if (a.size() != 2) return Reply::Fail(usage);
    if (a[1] == "earned-first") {
      network->SetOrder(engine::AdReportOrder::EarnedFirst);
    } else if (a[1] == "closed-first") {
      network->SetOrder(engine::AdReportOrder::ClosedFirst);
    } else {
      return Reply::Fail("unknown order \"" + a[1] + "\"; " + usage);
    }
  } else if (a.size() != 1) {
    return Reply::Fail(usage);
  } else if (what == "fill") {
    network->SetFill(engine::AdFill::Fill);
  } else if (what == "fail") {
    network->SetFill(engine::AdFill::Fail);
  } else if (what == "skip") {
    network->SetWatch(engine::AdWatch::Skip);
  } else if (what == "reward") {
    network->SetWatch(engine::AdWatch::Reward);
  } else {
    return Reply::Fail("unknown advert script \"" + what + "\"; " + usage);
  }
  // Reached only after a setting was accepted, since each rejected input returns earlier.
  network->UseScript();
  return Reply::Line(AdsState(*network).dump());
}

Reply Analytics(engine::Engine& e, const Args& a) {
  std::size_t count = 10;
  if (!a.empty()) {
    const std::string& text = a[0];
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), count);
    // The whole text must be a number: "12x" parses as 12 but stops before the x, so it is
    // refused. Also refused are "-3", 0 and anything above kRecentKept, the upper bound named in
    // the error. With no argument the count stays 10.
    if (ec != std::errc() || end != text.data() + text.size() || count == 0 ||
        count > engine::FileAnalytics::kRecentKept) {
      return Reply::Fail("N must be a whole number from 1 to " +
                         std::to_string(engine::FileAnalytics::kRecentKept));
    }
  }
  const auto* analytics = e.GetServices().Find<engine::IAnalytics>();
  if (!analytics) return Reply::Fail("there is no analytics service");
  Reply reply;
  reply.lines = analytics->Recent(count);
  return reply;
}

Reply Store(engine::Engine& e) {
  const Models::StoreModel* store = ModelsHolder::Get(&ModelsHolder::storeModel);
  if (!store) return NoGame("store model");
  // One clock reading serves the whole listing, so the counts and countdowns of all products refer
  // to the same moment.
  const std::int64_t now = e.Clock().NowTicks();
  Reply reply;
  for (const StoreCategory& category : store->Categories()) {
    for (const StoreProduct* product : category.products) {
      const ProductSaveData* record = store->FindRecord(product->id);
      Json line{{"category", category.id},
                {"product", product->id},
                {"purchase", product->purchase ? product->purchase->name : std::string()},
                {"price", product->purchase ? engine::EnumName(product->purchase->priceType) : ""},
                {"limitation", engine::EnumName(product->limitation)},
                {"available", store->IsProductAvailable(product->id)},
                {"count", StoreRules::CountedPurchases(*product, record, now)}};
      // Two keys are optional: "limit" appears only for products limited by count, and "countdown"
      // only when the rules return a waiting time. Readers of the output must accept lines without
      // them.
      if (product->limitation == ProductLimitation::Count ||
          product->limitation == ProductLimitation::DailyCount)
        line["limit"] = product->countLimit;
      if (const auto left = StoreRules::TicksUntilAvailable(*product, record, now))
        line["countdown"] = StoreRules::CountdownText(*left);
      reply.lines.push_back(line.dump());
    }
  }
  return reply;
}

}  // namespace

// The two numbers after the usage text are the fewest and most arguments. The handlers for "buy"
// and "ads" read a[0] without checking, so their minimum must stay 1, while "analytics" accepts
// none and tests for it.
void RegisterEconomyCommands(engine::ConsoleCommands& commands) {
  commands.Register("coins", "coins", 0, 0,
                    [](engine::Engine& e, const Args&) { return Coins(e); });
  commands.Register("buy", "buy PURCHASEID", 1, 1,
                    [](engine::Engine& e, const Args& a) { return Buy(e, a); });
  commands.Register("ads", "ads fill|fail|skip|reward|order earned-first|closed-first", 1, 2,
                    [](engine::Engine& e, const Args& a) { return Ads(e, a); });
  commands.Register("analytics", "analytics [N]", 0, 1,
                    [](engine::Engine& e, const Args& a) { return Analytics(e, a); });
  commands.Register("store", "store", 0, 0,
                    [](engine::Engine& e, const Args&) { return Store(e); });
}

}  // namespace Keldara
