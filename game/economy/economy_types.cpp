/*
 * Tells the registries which economy models, controllers and views exist and which of their
 * members can be reached by name. The three functions fill separate registries and share no state
 * of their own. The strings are the names seen from outside: a C++ member can be renamed freely
 * while its string stays, but changing a string breaks whatever refers to it.
 */
#include "game/economy/economy_types.h"

#include "game/economy/ads.h"
#include "game/economy/analytics_events.h"
#include "game/economy/purchases.h"
#include "game/economy/rate_game.h"
#include "game/economy/store.h"
#include "game/economy/store_views.h"

namespace Keldara {

// Pairs a name with a pointer to member, so that a slot can be found by its text. The purchases
// code reads the same slots through ModelsHolder::Get.
void RegisterEconomyHolderFields(ModelsHolderFields& holder) {
  holder.Add("coinsModel", &ModelsHolder::coinsModel);
  holder.Add("purchasesModel", &ModelsHolder::purchasesModel);
  holder.Add("storeModel", &ModelsHolder::storeModel);
  holder.Add("adsModel", &ModelsHolder::adsModel);
  holder.Add("rateGameModel", &ModelsHolder::rateGameModel);
}

void RegisterEconomyTypes(engine::TypeRegistry& types) {
  using Models::AdsModel;
  using Models::CoinsModel;
  using Models::RateGameModel;
  // Coins is registered through its getter and setter and not as a plain field, so a value written
  // by name is also held at 0 or above and raises OnChanged.
  types.Register<CoinsModel>("CoinsModel")
      .Property("Coins", &CoinsModel::Coins, &CoinsModel::SetCoins);
  types.Register<Models::PurchasesModel>("PurchasesModel");
  types.Register<Models::StoreModel>("StoreModel");
  // Settings are exposed as the members themselves, while the two loaded states have only a getter
  // and so can be read but not written.
  types.Register<AdsModel>("AdsModel")
      .Field("bannerUnitId", &AdsModel::bannerUnitId)
      .Field("interstitialUnitId", &AdsModel::interstitialUnitId)
      .Field("rewardedUnitId", &AdsModel::rewardedUnitId)
      .Field("testBannerUnitId", &AdsModel::testBannerUnitId)
      .Field("testInterstitialUnitId", &AdsModel::testInterstitialUnitId)
      .Field("testRewardedUnitId", &AdsModel::testRewardedUnitId)
      .Field("firstNetworkTestMode", &AdsModel::firstNetworkTestMode)
      .Field("androidGameId", &AdsModel::androidGameId)
      .Field("iosGameId", &AdsModel::iosGameId)
      .Field("rewardedPlacementId", &AdsModel::rewardedPlacementId)
      .Field("secondNetworkTestMode", &AdsModel::secondNetworkTestMode)
      .Property("IsRewardedLoaded", &AdsModel::IsRewardedLoaded)
      .Property("IsInterstitialLoaded", &AdsModel::IsInterstitialLoaded)
      .Method("ShowBanner", &AdsModel::ShowBanner)
      .Method("HideBanner", &AdsModel::HideBanner)
      .Method("ShowInterstitial", &AdsModel::ShowInterstitial);
  // The rated flag and the run count can be written through their setters; whether to show the
  // message has only a getter.
  types.Register<RateGameModel>("RateGameModel")
      .Field("googlePlayLink", &RateGameModel::googlePlayLink)
      .Field("appStoreLink", &RateGameModel::appStoreLink)
      .Field("runTimesToShowMessage", &RateGameModel::runTimesToShowMessage)
      .Property("GameRated", &RateGameModel::GameRated, &RateGameModel::SetGameRated)
      .Property("GameRunTimes", &RateGameModel::GameRunTimes, &RateGameModel::SetGameRunTimes)
      .Property("IsNeedToShowRateMessage", &RateGameModel::IsNeedToShowRateMessage);
  types.Register<Controllers::AdsController>("AdsController")
      .Field("loadAfterFailedDelay", &Controllers::AdsController::loadAfterFailedDelay);
  // This controller and those below expose no members by name, so there is nothing on them for
  // data to set.
  types.Register<Controllers::PurchasesController>("PurchasesController");
  types.Register<Controllers::StoreController>("StoreController");
  types.Register<Controllers::RateGameController>("RateGameController");
  types.Register<Controllers::AnalyticsEventsController>("AnalyticsEventsController");
  types.Register<Controllers::ActivateCoinsViewController>("ActivateCoinsViewController");
  types.Register<Controllers::ActivateStoreButtonController>("ActivateStoreButtonController");
}

void RegisterEconomyViews(ViewsRegistry& registry) {
  RegisterStoreViews(registry);
  RegisterRateGameViews(registry);
}

}  // namespace Keldara
