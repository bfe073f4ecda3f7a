// The local advert stand-in: scripted fill, failure, skip and reward, both orders of its
// reports, reports only between frames, and the presenter.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/ads.h"

namespace engine {
namespace {

// Turns each callback into a string in order of arrival, so one comparison checks both what was
// reported and in which order. The callbacks hold a pointer to this object, so it must stay in
// place and outlive the advert; the tests declare it first.
struct Recorder {
  std::vector<std::string> reports;
  FullScreenAdListener Listener() {
    FullScreenAdListener l;
    l.onLoaded = [this] { reports.emplace_back("loaded"); };
    l.onFailedToLoad = [this](const AdError& e) { reports.push_back("failedToLoad:" + e.kind); };
    l.onFailedToShow = [this](const AdError& e) { reports.push_back("failedToShow:" + e.kind); };
    l.onClosed = [this] { reports.emplace_back("closed"); };
    l.onEarnedReward = [this] { reports.emplace_back("earned"); };
    return l;
  }
};

// One Deliver call stands for one frame of the game loop. Reports queued by Load or Show reach the
// listener only here.
void Frames(LocalAdNetwork& n, int count) {
  for (int i = 0; i < count; ++i) n.Deliver();
}

// One scripted show and the exact reports it must give. The name becomes part of the test's name,
// so it may hold only letters, digits and underscores.
struct ShowCase {
  const char* name;
  AdFill fill;
  AdWatch watch;
  AdReportOrder order;
  std::vector<std::string> expected;
};

class RewardedShows : public ::testing::TestWithParam<ShowCase> {};

TEST_P(RewardedShows, ReportAsScripted) {
  const ShowCase& c = GetParam();
  LocalAdNetwork network;
  Recorder r;
  auto ad = network.First().CreateRewarded("unit", r.Listener());
  ad->Load();
  EXPECT_TRUE(r.reports.empty()) << "nothing reaches the game outside the frame loop";
  Frames(network, 1);
  ASSERT_TRUE(ad->IsLoaded());
  // The script is set after the load on purpose: with AdFill::Fail in force earlier, the load
  // itself would fail and the show could not be tested.
  network.SetFill(c.fill);
  network.SetWatch(c.watch);
  network.SetOrder(c.order);
  // Drops the "loaded" report, leaving only what the show produces.
  r.reports.clear();
  ad->Show();
  Frames(network, 3);
  EXPECT_EQ(r.reports, c.expected);
  EXPECT_FALSE(ad->IsLoaded()) << "an advert shows once";
  EXPECT_FALSE(network.IsShowing());
}

// Both orders of "earned" and "closed" are run, as a game must cope with either. A skipped advert
// gives no "earned", whatever order is set.
INSTANTIATE_TEST_SUITE_P(
    Script, RewardedShows,
    ::testing::Values(
        ShowCase{"RewardEarnedFirst",
                 AdFill::Fill,
                 AdWatch::Reward,
                 AdReportOrder::EarnedFirst,
                 {"earned", "closed"}},
        ShowCase{"RewardClosedFirst",
                 AdFill::Fill,
                 AdWatch::Reward,
                 AdReportOrder::ClosedFirst,
                 {"closed", "earned"}},
        ShowCase{"Skip", AdFill::Fill, AdWatch::Skip, AdReportOrder::EarnedFirst, {"closed"}},
        ShowCase{"Fail",
                 AdFill::Fail,
                 AdWatch::Reward,
                 AdReportOrder::EarnedFirst,
                 {"failedToShow:NoFill"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Both calls are made before any frame, and their failures arrive in call order. The show fails
// with NotLoaded and not NoFill, since the load never succeeded.
TEST(LocalAdNetwork, FailedLoadsAndUnloadedShowsReportFailures) {
  LocalAdNetwork network;
  network.SetFill(AdFill::Fail);
  Recorder r;
  auto ad = network.First().CreateInterstitial("unit", r.Listener());
  ad->Load();
  ad->Show();
  Frames(network, 2);
  EXPECT_EQ(r.reports, (std::vector<std::string>{"failedToLoad:NoFill", "failedToShow:NotLoaded"}));
}

TEST(LocalAdNetwork, ReportsOfAGoneAdvertAreDropped) {
  LocalAdNetwork network;
  Recorder r;
  auto ad = network.First().CreateRewarded("unit", r.Listener());
  ad->Load();
  // The advert goes while its load report is still waiting, so the frames below must not call its
  // listener.
  ad.reset();
  Frames(network, 2);
  EXPECT_TRUE(r.reports.empty());
}

TEST(LocalAdNetwork, TheSecondNetworkReportsByPlacement) {
  LocalAdNetwork network;
  std::vector<std::string> reports;
  PlacementListener l;
  l.onInitialized = [&] { reports.emplace_back("init"); };
  l.onLoaded = [&](const std::string& p) { reports.push_back("loaded:" + p); };
  l.onShowFailure = [&](const std::string& p, const AdError&) {
    reports.push_back("failure:" + p);
  };
  l.onShowComplete = [&](const std::string& p, bool done) {
    reports.push_back("complete:" + p + (done ? ":watched" : ":skipped"));
  };
  // Initialize and Load are called in the same frame, and a single delivery brings both reports in
  // that order.
  network.Second().Initialize("game", true, l);
  network.Second().Load("Rewarded");
  Frames(network, 1);
  // This placement was never loaded, so its show fails, while "Rewarded" can still be shown and
  // skipped afterwards.
  network.Second().Show("Other");
  network.SetWatch(AdWatch::Skip);
  network.Second().Show("Rewarded");
  Frames(network, 3);
  EXPECT_EQ(reports, (std::vector<std::string>{"init", "loaded:Rewarded", "failure:Other",
                                               "complete:Rewarded:skipped"}));
}

TEST(LocalAdNetwork, APresenterDecidesWhileInteractive) {
  LocalAdNetwork network;
  std::vector<AdPresentation> shown;
  // Keeps each presentation with its `finish` callback, so the test can answer later in place of
  // the player.
  network.SetPresenter([&](AdPresentation p) { shown.push_back(std::move(p)); });
  network.SetInteractive(true);
  Recorder r;
  auto ad = network.First().CreateRewarded("unit", r.Listener());
  ad->Load();
  Frames(network, 1);
  r.reports.clear();
  ad->Show();
  Frames(network, 5);
  ASSERT_EQ(shown.size(), 1U);
  EXPECT_TRUE(shown[0].rewarded);
  EXPECT_TRUE(r.reports.empty()) << "waits for the player";
  EXPECT_TRUE(network.IsShowing());
  // The answer is reported like any other event: "earned" and "closed" arrive with the frames
  // below, not inside this call.
  shown[0].finish(true);
  shown[0].finish(false);  // a second answer is ignored
  Frames(network, 2);
  EXPECT_EQ(r.reports, (std::vector<std::string>{"earned", "closed"}));
  EXPECT_FALSE(network.IsShowing());

  network.UseScript();  // a script given since takes over from the player
  EXPECT_FALSE(network.Presents());
}

}  // namespace
}  // namespace engine
