/*
 * Runs banners, interstitials and rewarded adverts over two networks and offers them to the game
 * through hooks on the ads model, which are set only while the controller is enabled. The first
 * network serves all three kinds; the second is a fallback for rewarded adverts. Each network
 * reports back through listeners, which schedule the next load and settle the one rewarded request
 * that may be pending. A full-screen advert holds the engine's pause until it ends or the
 * controller is disabled.
 */
#include "game/economy/ads.h"

#include "engine/core/engine.h"
#include "game/framework/models_holder.h"
#include "game/framework/views_system.h"

namespace Keldara::Controllers {

namespace {
Models::AdsModel* HolderAds() {
  return ModelsHolder::Get(&ModelsHolder::adsModel);
}

// The views that show the banner while they are open.
constexpr ViewConfigID kBannerViews[] = {ViewConfigID::Settings, ViewConfigID::Death};
}  // namespace

void AdsController::OnCreated() {
  auto& services = GetEngine().GetServices();
  first_ = services.Find<engine::IAdNetwork>();
  second_ = services.Find<engine::IPlacementAdNetwork>();
  // Both networks are required: if either is missing, nothing is initialised or loaded here.
  if (!first_ || !second_) {
    GetEngine().GetLog().Error("There are no advert networks for the ads controller");
    return;
  }
  first_->Initialize();
  CreateInterstitial();
  CreateRewarded();
  const Models::AdsModel* ads = HolderAds();
  const std::string gameId = ads ? ads->androidGameId : std::string();
  // Without an ads model the second network starts in test mode, with an empty game id.
  const bool testMode = !ads || ads->secondNetworkTestMode;
  // The second network keeps this listener and may call it after the controller is destroyed. Each
  // callback therefore checks this weak pointer before it touches a member.
  std::weak_ptr<bool> alive = alive_;
  // Looks the model up on each call, so the placement id is compared with its current value;
  // without a model nothing matches.
  auto placement = [this](const std::string& p) {
    const Models::AdsModel* model = HolderAds();
    return model && p == model->rewardedPlacementId;
  };
  engine::PlacementListener listener;
  listener.onInitialized = [this, alive] {
    if (!alive.expired()) LoadSecond();
  };
  listener.onInitializeFailed = [this, alive](const engine::AdError& e) {
    if (!alive.expired()) {
      GetEngine().GetLog().Error("Advert network initialisation failed: " + e.kind + " - " +
                                 e.message);
    }
  };
  // Only the rewarded placement counts as a loaded rewarded advert.
  listener.onLoaded = [this, alive, placement](const std::string& p) {
    if (alive.expired() || !placement(p)) return;
    secondLoaded_ = true;
    if (Models::AdsModel* model = HolderAds()) model->OnRewardedLoaded.Invoke();
  };
  listener.onFailedToLoad = [this, alive, placement](const std::string& p, const engine::AdError&) {
    if (alive.expired() || !placement(p)) return;
    secondLoaded_ = false;
    Schedule(secondReload_, loadAfterFailedDelay, &AdsController::LoadSecond);
  };
  // The waiting caller gets its answer first, then another load is tried after the failure delay.
  listener.onShowFailure = [this, alive, placement](const std::string& p, const engine::AdError&) {
    if (alive.expired() || !placement(p)) return;
    FinishSecond(false);
    Schedule(secondReload_, loadAfterFailedDelay, &AdsController::LoadSecond);
  };
  // An advert that ended without being completed still finishes the request, but the caller is
  // told false.
  listener.onShowComplete = [this, alive, placement](const std::string& p, bool completed) {
    if (alive.expired() || !placement(p)) return;
    FinishSecond(completed);
    LoadSecond();
  };
  second_->Initialize(gameId, testMode, std::move(listener));
}

void AdsController::OnDestroyed() {
  *alive_ = false;
  // Dropping the pointer is what makes the listeners' expired() checks succeed.
  alive_.reset();
  ShowingFullScreen(false);
}

void AdsController::OnEnabled() {
  if (Models::AdsModel* ads = HolderAds()) {
    // These hooks capture this, so OnDisabled has to clear every one of them.
    ads->OnShowBanner = [this] { ShowBanner(); };
    ads->OnHideBanner = [this] { HideBanner(); };
    ads->OnIsInterstitialLoaded = [this] { return IsInterstitialLoaded(); };
    ads->OnShowInterstitial = [this] { ShowInterstitial(); };
    ads->OnIsRewardedLoaded = [this] { return IsRewardedLoaded(); };
    ads->OnShowRewarded = [this](std::function<void(bool)> callback) {
      ShowRewarded(std::move(callback));
    };
  }
  FollowViews(true);
  // Loads that were waiting when the controller was last disabled start again.
  if (first_ && interstitial_ && !interstitial_->IsLoaded()) CreateInterstitial();
  // An advert that is already loaded is kept; only one still without content is created anew.
  if (first_ && rewarded_ && !rewarded_->IsLoaded()) CreateRewarded();
}

void AdsController::OnDisabled() {
  if (Models::AdsModel* ads = HolderAds()) {
    ads->OnShowBanner = nullptr;
    ads->OnHideBanner = nullptr;
    ads->OnIsInterstitialLoaded = nullptr;
    ads->OnShowInterstitial = nullptr;
    ads->OnIsRewardedLoaded = nullptr;
    ads->OnShowRewarded = nullptr;
  }
  FollowViews(false);
  HideBanner();
  // The caller waiting for a rewarded advert is abandoned: its outcome goes nowhere.
  pending_.reset();
  ShowingFullScreen(false);
  // The handles are emptied so that a later Schedule does not try to stop a routine from before
  // the disable.
  interstitialReload_ = rewardedReload_ = secondReload_ = resultWait_ = {};
}

void AdsController::FollowViews(bool follow) {
  ViewsSystem* views = ViewsSystem::Instance();
  // The flag keeps listeners from being added twice or removed without having been added. If there
  // is no views system the flag stays as it was, so a later call can still subscribe.
  if (!views || follow == followingViews_) return;
  followingViews_ = follow;
  for (ViewConfigID id : kBannerViews) {
    if (follow) {
      // The banner appears once the view has finished opening and goes as soon as it begins to
      // close.
      views->OnEndShow().AddListener(id, bannerOn);
      views->OnBeginHide().AddListener(id, bannerOff);
    } else {
      views->OnEndShow().RemoveListener(id, bannerOn);
      views->OnBeginHide().RemoveListener(id, bannerOff);
    }
  }
}

// ---- Banner ----

void AdsController::ShowBanner() {
  if (!first_) return;
  const Models::AdsModel* ads = HolderAds();
  // Takes down any banner the network still shows before asking for a new one.
  first_->HideBanner();
  first_->ShowBanner(ads ? ads->BannerUnitId() : std::string());
  banner_ = true;
}

void AdsController::HideBanner() {
  // Does nothing unless this controller has a banner up, so repeated calls reach the network once.
  if (!first_ || !banner_) return;
  first_->HideBanner();
  banner_ = false;
}

// ---- Interstitial ----

void AdsController::CreateInterstitial() {
  if (!first_) return;
  const Models::AdsModel* ads = HolderAds();
  engine::FullScreenAdListener listener;
  listener.onLoaded = [] {
    if (Models::AdsModel* model = HolderAds()) model->OnInterstitialLoaded.Invoke();
  };
  listener.onFailedToLoad = [this](const engine::AdError&) {
    Schedule(interstitialReload_, loadAfterFailedDelay, &AdsController::CreateInterstitial);
  };
  listener.onFailedToShow = [this](const engine::AdError&) {
    ShowingFullScreen(false);
    Schedule(interstitialReload_, loadAfterFailedDelay, &AdsController::CreateInterstitial);
  };
  listener.onClosed = [this] {
    ShowingFullScreen(false);
    // The zero delay still goes through a routine, rather than replacing interstitial_ directly
    // inside the closing advert's own callback.
    Schedule(interstitialReload_, 0, &AdsController::CreateInterstitial);
  };
  interstitial_ =
      first_->CreateInterstitial(ads ? ads->InterstitialUnitId() : std::string(), listener);
  interstitial_->Load();
}

bool AdsController::IsInterstitialLoaded() const {
  return interstitial_ && interstitial_->IsLoaded();
}

void AdsController::ShowInterstitial() {
  if (!IsInterstitialLoaded() || fullScreen_) return;
  // Set before Show, so that a failure reported during that call finds the flag set and can
  // release the pause again.
  ShowingFullScreen(true);
  interstitial_->Show();
}

// ---- Rewarded ----

void AdsController::CreateRewarded() {
  if (!first_) return;
  const Models::AdsModel* ads = HolderAds();
  engine::FullScreenAdListener listener;
  listener.onLoaded = [] {
    if (Models::AdsModel* model = HolderAds()) model->OnRewardedLoaded.Invoke();
  };
  // The first outcome stands: a result that is already recorded is not overwritten.
  listener.onEarnedReward = [this] {
    if (pending_ && !pending_->result) pending_->result = true;
  };
  listener.onClosed = [this] {
    // "Closed" may come before "earned": the waiting routine gives "earned" one more frame.
    if (pending_) pending_->closed = true;
    Schedule(rewardedReload_, 0, &AdsController::CreateRewarded);
  };
  // Only records the outcome. WaitForResult sees it, releases the pause and calls back, so the
  // first network's requests finish in one place.
  listener.onFailedToShow = [this](const engine::AdError&) {
    if (pending_ && !pending_->result) pending_->result = false;
    Schedule(rewardedReload_, loadAfterFailedDelay, &AdsController::CreateRewarded);
  };
  listener.onFailedToLoad = [this](const engine::AdError&) {
    Schedule(rewardedReload_, loadAfterFailedDelay, &AdsController::CreateRewarded);
  };
  rewarded_ = first_->CreateRewarded(ads ? ads->RewardedUnitId() : std::string(), listener);
  rewarded_->Load();
}

void AdsController::LoadSecond() {
  const Models::AdsModel* ads = HolderAds();
  // Does nothing without a model, since the placement id comes from there.
  if (second_ && ads) second_->Load(ads->rewardedPlacementId);
}

bool AdsController::IsRewardedLoaded() const {
  return (rewarded_ && rewarded_->IsLoaded()) || secondLoaded_;
}

void AdsController::ShowRewarded(std::function<void(bool)> callback) {
  // One rewarded advert at a time; a second caller hears at once that it was not shown,
  // and the first keeps its own callback.
  if (pending_ || !IsRewardedLoaded()) {
    if (callback) callback(false);
    return;
  }
  // Shared by pending_ and the waiting routine, so the routine can still read its own call after
  // pending_ has been reset or replaced.
  auto call = std::make_shared<RewardedCall>();
  call->callback = std::move(callback);
  pending_ = call;
  ShowingFullScreen(true);
  if (rewarded_ && rewarded_->IsLoaded()) {
    // Marks the call as the first network's, so that FinishSecond leaves it alone.
    call->first = true;
    StopRoutine(resultWait_);
    // The wait starts before the advert is shown, so an outcome reported straight away already has
    // a routine to pick it up.
    resultWait_ = StartRoutine(WaitForResult(call));
    rewarded_->Show();
    return;
  }
  // Reached only when the first network has nothing loaded, so secondLoaded_ was true. It is
  // cleared now because showing uses the advert up.
  secondLoaded_ = false;
  const Models::AdsModel* ads = HolderAds();
  second_->Show(ads ? ads->rewardedPlacementId : std::string("Rewarded"));
}

engine::Routine AdsController::WaitForResult(std::shared_ptr<RewardedCall> call) {
  // Frames, not game time: the wait goes on while the game is paused.
  // A named awaiter: the condition holds the call, and a temporary in the co_await
  // expression would not be kept safely across the suspension by every compiler.
  RewardedCall* watched = call.get();
  const engine::WaitUntil reported{
      [watched] { return watched->result.has_value() || watched->closed; }};
  co_await reported;
  // If the advert closes in frame 10 with no result, the routine looks again in frame 11: a reward
  // earned by then gives true, otherwise the caller hears false.
  if (!call->result) co_await engine::NextFrame{};
  if (pending_ != call) co_return;  // abandoned
  // The request is cleared and the pause released before the callback runs, so the callback may
  // ask for another rewarded advert.
  pending_.reset();
  ShowingFullScreen(false);
  if (call->callback) call->callback(call->result.value_or(false));
}

void AdsController::FinishSecond(bool watched) {
  std::shared_ptr<RewardedCall> call = pending_;
  // A late report finds no pending call after a disable, and one belonging to the first network is
  // not the second's to settle.
  if (!call || call->first) return;
  pending_.reset();
  secondLoaded_ = false;
  ShowingFullScreen(false);
  if (call->callback) call->callback(watched);
}

// ---- Shared ----

void AdsController::ShowingFullScreen(bool showing) {
  // Repeated calls with the same value stop here, so each hold of the pause is matched by one
  // release. Several paths may therefore end the same advert without harm.
  if (showing == fullScreen_) return;
  fullScreen_ = showing;
  if (engine::Engine* e = engine::Engine::Current()) {
    if (showing) {
      e->HoldPause(engine::PauseOwner::Advert);
    } else {
      e->ReleasePause(engine::PauseOwner::Advert);
    }
  }
}

engine::Routine AdsController::Reload(float seconds, void (AdsController::*load)()) {
  // Waits in real time, so a reload comes due even while the game is paused.
  co_await engine::WaitRealSeconds{seconds};
  (this->*load)();
}

void AdsController::Schedule(engine::RoutineHandle& handle, float seconds,
                             void (AdsController::*load)()) {
  if (!IsActiveAndEnabled()) return;  // started again when enabled
  // Each handle has at most one reload waiting: a second failure within the delay restarts the
  // wait instead of adding another load.
  StopRoutine(handle);
  handle = StartRoutine(Reload(seconds, load));
}

}  // namespace Keldara::Controllers
