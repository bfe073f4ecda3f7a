#pragma once
// Adverts: a banner at the bottom of the screen (while the settings window or the death
// screen is open), interstitials, and rewarded adverts that pay for purchases. The first
// network serves all three kinds; the second only rewarded adverts, as the fall-back when
// the first has none loaded. `AdsModel` is the facade; `AdsController` drives both networks
// (engine/services/ads.h), keeps one advert of each kind loaded and retries failed loads
// after `loadAfterFailedDelay` seconds of real time, so also while the game is paused.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "engine/services/ads.h"
#include "game/framework/controllers.h"
#include "game/framework/view_config.h"

namespace Keldara {

namespace Models {

class AdsModel : public engine::Component {
 public:
  std::string bannerUnitId = "keldara-banner";
  std::string interstitialUnitId = "keldara-interstitial";
  std::string rewardedUnitId = "keldara-rewarded";
  std::string testBannerUnitId = "test-banner";
  std::string testInterstitialUnitId = "test-interstitial";
  std::string testRewardedUnitId = "test-rewarded";
  bool firstNetworkTestMode = true;
  std::string androidGameId = "keldara-android";
  std::string iosGameId = "keldara-ios";
  std::string rewardedPlacementId = "Rewarded";
  bool secondNetworkTestMode = true;

  const std::string& BannerUnitId() const {
    return firstNetworkTestMode ? testBannerUnitId : bannerUnitId;
  }
  const std::string& InterstitialUnitId() const {
    return firstNetworkTestMode ? testInterstitialUnitId : interstitialUnitId;
  }
  const std::string& RewardedUnitId() const {
    return firstNetworkTestMode ? testRewardedUnitId : rewardedUnitId;
  }

  // Installed by AdsController. Without them the queries answer false and the operations do
  // nothing (a rewarded callback is then never called).
  std::function<void()> OnShowBanner;
  std::function<void()> OnHideBanner;
  std::function<bool()> OnIsInterstitialLoaded;
  std::function<void()> OnShowInterstitial;
  std::function<bool()> OnIsRewardedLoaded;
  std::function<void(std::function<void(bool)>)> OnShowRewarded;

  void ShowBanner() const {
    if (OnShowBanner) OnShowBanner();
  }
  void HideBanner() const {
    if (OnHideBanner) OnHideBanner();
  }
  bool IsInterstitialLoaded() const { return OnIsInterstitialLoaded && OnIsInterstitialLoaded(); }
  void ShowInterstitial() const {
    if (OnShowInterstitial) OnShowInterstitial();
  }
  bool IsRewardedLoaded() const { return OnIsRewardedLoaded && OnIsRewardedLoaded(); }
  // `callback(watched)` is called once, on the main thread, when the advert has ended.
  void ShowRewarded(std::function<void(bool)> callback) const {
    if (OnShowRewarded) OnShowRewarded(std::move(callback));
  }

  engine::Event<> OnInterstitialLoaded;
  engine::Event<> OnRewardedLoaded;
};

}  // namespace Models

namespace Controllers {

class AdsController : public ControllerBase {
 public:
  float loadAfterFailedDelay = 30;

  bool IsInterstitialLoaded() const;
  bool IsRewardedLoaded() const;
  void ShowRewarded(std::function<void(bool)> callback);
  void ShowInterstitial();
  void ShowBanner();
  void HideBanner();
  // Whether a rewarded advert is being watched (its caller waits for the outcome).
  bool IsRewardedPending() const { return pending_ != nullptr; }
  bool SecondNetworkLoaded() const { return secondLoaded_; }

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;

 private:
  // One rewarded show: its caller's callback and the first network's result.
  struct RewardedCall {
    std::function<void(bool)> callback;
    std::optional<bool> result;
    bool closed = false;
    bool first = false;  // served by the first network
  };

  void CreateInterstitial();
  void CreateRewarded();
  void LoadSecond();
  engine::Routine Reload(float seconds, void (AdsController::*load)());
  void Schedule(engine::RoutineHandle& handle, float seconds, void (AdsController::*load)());
  engine::Routine WaitForResult(std::shared_ptr<RewardedCall> call);
  void FinishSecond(bool watched);
  void ShowingFullScreen(bool showing);
  void FollowViews(bool follow);

  engine::IAdNetwork* first_ = nullptr;
  engine::IPlacementAdNetwork* second_ = nullptr;
  std::unique_ptr<engine::IFullScreenAd> interstitial_;
  std::unique_ptr<engine::IFullScreenAd> rewarded_;
  std::shared_ptr<RewardedCall> pending_;
  bool secondLoaded_ = false;
  bool banner_ = false;
  bool fullScreen_ = false;
  engine::RoutineHandle interstitialReload_;
  engine::RoutineHandle rewardedReload_;
  engine::RoutineHandle secondReload_;
  engine::RoutineHandle resultWait_;
  // Reports of the networks may arrive after this controller is gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  engine::Action<> bannerOn{[this] { ShowBanner(); }};
  engine::Action<> bannerOff{[this] { HideBanner(); }};
  bool followingViews_ = false;
};

}  // namespace Controllers

}  // namespace Keldara
