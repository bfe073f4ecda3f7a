/*
 * Turns load and show requests into reports queued on one LocalAdNetwork, so listeners are called
 * from Deliver and not from inside the request. Loads take their outcome from the script, while
 * shows go through RunShow, which learns from the presenter or the script how the advert ended.
 * Full-screen adverts belong to their caller but keep a reference to the network, so the network
 * must outlive their use; reports still queued for a destroyed advert are dropped.
 */
#include "engine/services/ads.h"

#include <map>
#include <utility>

namespace engine {

namespace {

AdError NoFill() {
  return {"NoFill", "the local stand-in was scripted to fail"};
}
AdError NotLoaded() {
  return {"NotLoaded", "no advert is loaded"};
}

// An unset callback is skipped, since calling an empty std::function throws.
template <typename F, typename... A>
void Call(const F& f, A&&... args) {
  if (f) f(std::forward<A>(args)...);
}

}  // namespace

class LocalFullScreenAd final : public IFullScreenAd {
 public:
  LocalFullScreenAd(LocalAdNetwork& network, bool rewarded, FullScreenAdListener listener)
      : network_(network), rewarded_(rewarded), listener_(std::move(listener)) {}

  void Load() override {
    std::weak_ptr<bool> alive = alive_;
    // The script is read at the request, so a later SetFill does not change a load already queued.
    const bool fills = network_.Fill() == AdFill::Fill;
    network_.Post([this, alive, fills] {
      if (alive.expired()) return;
      loaded_ = fills;
      if (fills) {
        Call(listener_.onLoaded);
      } else {
        Call(listener_.onFailedToLoad, NoFill());
      }
    });
  }

  bool IsLoaded() const override { return loaded_; }

  void Show() override {
    std::weak_ptr<bool> alive = alive_;
    if (!loaded_ || network_.Fill() == AdFill::Fail) {
      // Worked out before loaded_ is cleared, because the kind depends on it: a loaded advert
      // fails with NoFill, an unloaded one with NotLoaded.
      const AdError error = loaded_ ? NoFill() : NotLoaded();
      loaded_ = false;
      network_.Post([this, alive, error] {
        if (!alive.expired()) Call(listener_.onFailedToShow, error);
      });
      return;
    }
    loaded_ = false;  // an advert object shows once
    network_.RunShow(rewarded_, "first", [this, alive](bool watched) {
      if (alive.expired()) return;
      // A reward needs both a rewarded advert and a full watch. With ClosedFirst, a watched one
      // queues onClosed and then onEarnedReward; a skipped one queues only onClosed.
      const bool earned = rewarded_ && watched;
      const bool earnedFirst = network_.Order() == AdReportOrder::EarnedFirst;
      if (earned && earnedFirst) Report(&FullScreenAdListener::onEarnedReward);
      Report(&FullScreenAdListener::onClosed);
      if (earned && !earnedFirst) Report(&FullScreenAdListener::onEarnedReward);
    });
  }

 private:
  // Checks the advert again at delivery, since the listener of an earlier report may have
  // destroyed it.
  void Report(std::function<void()> FullScreenAdListener::*which) {
    std::weak_ptr<bool> alive = alive_;
    network_.Post([this, alive, which] {
      if (!alive.expired()) Call(listener_.*which);
    });
  }

  LocalAdNetwork& network_;
  bool rewarded_;
  FullScreenAdListener listener_;
  bool loaded_ = false;
  // Only its lifetime matters: queued reports hold weak pointers that expire with the advert.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class LocalFirstNetwork final : public IAdNetwork {
 public:
  explicit LocalFirstNetwork(LocalAdNetwork& network) : network_(network) {}
  void Initialize() override {}
  void ShowBanner(const std::string& /*unitId*/) override { banner_ = true; }
  void HideBanner() override { banner_ = false; }
  bool IsBannerShown() const override { return banner_; }
  std::unique_ptr<IFullScreenAd> CreateInterstitial(const std::string& /*unitId*/,
                                                    FullScreenAdListener listener) override {
    return std::make_unique<LocalFullScreenAd>(network_, false, std::move(listener));
  }
  std::unique_ptr<IFullScreenAd> CreateRewarded(const std::string& /*unitId*/,
                                                FullScreenAdListener listener) override {
    return std::make_unique<LocalFullScreenAd>(network_, true, std::move(listener));
  }

 private:
  LocalAdNetwork& network_;
  bool banner_ = false;
};

class LocalSecondNetwork final : public IPlacementAdNetwork {
 public:
  explicit LocalSecondNetwork(LocalAdNetwork& network) : network_(network) {}

  void Initialize(const std::string& /*gameId*/, bool /*testMode*/,
                  PlacementListener listener) override {
    listener_ = std::move(listener);
    network_.Post([this] { Call(listener_.onInitialized); });
  }

  void Load(const std::string& placement) override {
    const bool fills = network_.SecondFill() == AdFill::Fill && network_.Fill() == AdFill::Fill;
    network_.Post([this, placement, fills] {
      // Set on delivery, so a Show made before the first load is delivered fails with NotLoaded. A
      // failed load also clears an earlier success.
      loaded_[placement] = fills;
      if (fills) {
        Call(listener_.onLoaded, placement);
      } else {
        Call(listener_.onFailedToLoad, placement, NoFill());
      }
    });
  }

  void Show(const std::string& placement) override {
    const auto it = loaded_.find(placement);
    if (it == loaded_.end() || !it->second || network_.Fill() == AdFill::Fail) {
      const AdError error = it != loaded_.end() && it->second ? NoFill() : NotLoaded();
      network_.Post([this, placement, error] { Call(listener_.onShowFailure, placement, error); });
      return;
    }
    it->second = false;
    network_.RunShow(true, "second", [this, placement](bool watched) {
      // Queued so that a presenter's answer does not call the listener directly; start and
      // completion arrive within one report.
      network_.Post([this, placement, watched] {
        Call(listener_.onShowStart, placement);
        Call(listener_.onShowComplete, placement, watched);
      });
    });
  }

 private:
  LocalAdNetwork& network_;
  PlacementListener listener_;
  std::map<std::string, bool> loaded_;
};

LocalAdNetwork::LocalAdNetwork()
    : first_(std::make_unique<LocalFirstNetwork>(*this)),
      second_(std::make_unique<LocalSecondNetwork>(*this)) {}

// From here on, finish callbacks still held by a presenter do nothing, even while the members are
// being destroyed.
LocalAdNetwork::~LocalAdNetwork() {
  *alive_ = false;
}

void LocalAdNetwork::RunShow(bool rewarded, const char* network, std::function<void(bool)> done) {
  ++shown_;
  ++showing_;
  if (Presents()) {
    std::weak_ptr<bool> alive = alive_;
    // Shared by all copies of the finish callback, so a second answer cannot lower showing_ or
    // report again.
    auto finished = std::make_shared<bool>(false);
    presenter_(AdPresentation{rewarded, network,
                              [this, alive, finished, done = std::move(done)](bool watched) {
                                if (alive.expired() || !*alive.lock() || *finished) return;
                                *finished = true;
                                --showing_;
                                done(watched);
                              }});
    return;
  }
  Post([this, done = std::move(done)] {
    --showing_;
    // Read on delivery, so a SetWatch made after Show still counts.
    done(watch_ == AdWatch::Reward);
  });
}

void LocalAdNetwork::Deliver() {
  // Only what was queued before this call: a report that queues another (a show that then
  // closes) reaches the game a frame later, as a real network's would.
  for (std::size_t n = queue_.size(); n > 0 && !queue_.empty(); --n) {
    // Taken off the queue before it runs, as the report may queue more or call Deliver itself.
    // With two queued and the first adding a third, this call runs two and leaves one.
    std::function<void()> report = std::move(queue_.front());
    queue_.pop_front();
    report();
  }
}

}  // namespace engine
