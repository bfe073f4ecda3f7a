#pragma once
// The two advert networks the game talks to, each behind an interface of its own: the
// first serves banners, interstitials and rewarded adverts as objects that load and show;
// the second serves rewarded adverts by placement and reports to one listener. Every report
// reaches the game on the main thread, between frames.
//
// `LocalAdNetwork` stands in for both. It says plainly that it is a stand-in, sends
// nothing anywhere, and is scripted: whether loads fill or fail, whether a shown advert is
// watched to the end or skipped, and in which order "earned" and "closed" arrive (real
// networks deliver either first). With a presenter installed (the desktop client), a shown
// advert is handed to it instead, and the player watches, skips or closes a placeholder.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

struct AdError {
  std::string kind;  // "NoFill", "NotLoaded", "Internal"...
  std::string message;
};

// ---- The first network: banners, interstitials and rewarded adverts ----

struct FullScreenAdListener {
  std::function<void()> onLoaded;
  std::function<void(const AdError&)> onFailedToLoad;
  std::function<void(const AdError&)> onFailedToShow;
  std::function<void()> onClosed;
  std::function<void()> onEarnedReward;  // rewarded adverts only
};

class IFullScreenAd {
 public:
  virtual ~IFullScreenAd() = default;
  virtual void Load() = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
};

class IAdNetwork {
 public:
  virtual ~IAdNetwork() = default;
  virtual void Initialize() = 0;
  // A banner of the full width, anchored at the bottom of the screen, shown once loaded.
  virtual void ShowBanner(const std::string& unitId) = 0;
  virtual void HideBanner() = 0;
  virtual bool IsBannerShown() const = 0;
  virtual std::unique_ptr<IFullScreenAd> CreateInterstitial(const std::string& unitId,
                                                            FullScreenAdListener listener) = 0;
  virtual std::unique_ptr<IFullScreenAd> CreateRewarded(const std::string& unitId,
                                                        FullScreenAdListener listener) = 0;
};

// ---- The second network: rewarded adverts by placement ----

struct PlacementListener {
  std::function<void()> onInitialized;
  std::function<void(const AdError&)> onInitializeFailed;
  std::function<void(const std::string& placement)> onLoaded;
  std::function<void(const std::string& placement, const AdError&)> onFailedToLoad;
  std::function<void(const std::string& placement, const AdError&)> onShowFailure;
  std::function<void(const std::string& placement)> onShowStart;
  std::function<void(const std::string& placement)> onShowClick;
  // `completed`: watched to the end (false when skipped).
  std::function<void(const std::string& placement, bool completed)> onShowComplete;
};

class IPlacementAdNetwork {
 public:
  virtual ~IPlacementAdNetwork() = default;
  virtual void Initialize(const std::string& gameId, bool testMode, PlacementListener listener) = 0;
  virtual void Load(const std::string& placement) = 0;
  virtual void Show(const std::string& placement) = 0;
};

// ---- The local stand-in ----

enum class AdFill : std::uint8_t { Fill, Fail };
enum class AdWatch : std::uint8_t { Reward, Skip };
enum class AdReportOrder : std::uint8_t { EarnedFirst, ClosedFirst };

// What a presenter (the desktop placeholder) is asked to show, and how it answers: once,
// with whether the advert ran to its end.
struct AdPresentation {
  bool rewarded = false;
  std::string network;  // "first" or "second"
  std::function<void(bool watched)> finish;
};

class LocalAdNetwork {
 public:
  static constexpr std::string_view kBannerText = "Advertisement (local stand-in, nothing is sent)";

  LocalAdNetwork();
  LocalAdNetwork(const LocalAdNetwork&) = delete;
  LocalAdNetwork& operator=(const LocalAdNetwork&) = delete;
  ~LocalAdNetwork();

  IAdNetwork& First() { return *first_; }
  bool BannerShown() const { return first_->IsBannerShown(); }
  IPlacementAdNetwork& Second() { return *second_; }

  // The script. Loads after `SetFill(Fail)` fail (and an advert loaded before fails to
  // show); `SetWatch` decides how the next shown adverts end.
  void SetFill(AdFill fill) { fill_ = fill; }
  void SetWatch(AdWatch watch) { watch_ = watch; }
  void SetOrder(AdReportOrder order) { order_ = order; }
  AdFill Fill() const { return fill_; }
  AdWatch Watch() const { return watch_; }
  AdReportOrder Order() const { return order_; }
  // Whether the second network answers its loads (its rewarded placement); on by default.
  void SetSecondFill(AdFill fill) { secondFill_ = fill; }
  AdFill SecondFill() const { return secondFill_; }

  // Shown adverts go to the presenter while the program is interactive (the desktop client
  // says so) and no script was given since (`UseScript`); otherwise they end as scripted.
  using Presenter = std::function<void(AdPresentation)>;
  void SetPresenter(Presenter presenter) { presenter_ = std::move(presenter); }
  void SetInteractive(bool interactive) { interactive_ = interactive; }
  void UseScript() { scripted_ = true; }
  bool Presents() const { return presenter_ && interactive_ && !scripted_; }
  bool IsShowing() const { return showing_ > 0; }

  // Runs the reports queued since the last call; the engine calls it before each frame.
  void Deliver();
  std::size_t Pending() const { return queue_.size(); }

  // How many adverts were shown (the console's and the tests' view of the stand-in).
  int ShownCount() const { return shown_; }

 private:
  friend class LocalFirstNetwork;
  friend class LocalSecondNetwork;
  friend class LocalFullScreenAd;
  void Post(std::function<void()> report) { queue_.push_back(std::move(report)); }
  // Runs a show: to the presenter or by the script; `done(watched)` then reports.
  void RunShow(bool rewarded, const char* network, std::function<void(bool)> done);

  AdFill fill_ = AdFill::Fill;
  AdFill secondFill_ = AdFill::Fill;
  AdWatch watch_ = AdWatch::Reward;
  AdReportOrder order_ = AdReportOrder::EarnedFirst;
  Presenter presenter_;
  bool interactive_ = false;
  bool scripted_ = false;
  int showing_ = 0;
  int shown_ = 0;
  std::deque<std::function<void()>> queue_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::unique_ptr<IAdNetwork> first_;
  std::unique_ptr<IPlacementAdNetwork> second_;
};

}  // namespace engine
