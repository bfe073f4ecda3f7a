/*
 * Checks the pieces that bring the game up: listeners and values found by key, the loader that
 * waits for its initializables before loading the main scene, and the model that republishes
 * engine events. The keyed containers are tested on their own. The rest runs on a ticking engine
 * whose active scene is a loading scene, where a loader gets its fields while inactive and begins
 * its work on activation. Progress then shows in the recorded fill amounts and the active scene's
 * build index.
 */
#include <gtest/gtest.h>

#include "../game_fixture.h"
#include "game/framework/engine_events_model.h"
#include "game/framework/initializable.h"
#include "game/framework/provider.h"
#include "game/framework/unique_action.h"

namespace Keldara {
namespace {

TEST(UniqueAction, KeyedListenersFollowTheMulticastRules) {
  UniqueAction<int> action;
  int calls = 0;
  int other = 0;
  // Kept in a variable because RemoveListener takes the action that AddListener was given. Each
  // removal drops one of the two entries, so the count goes from 2 to 3 and then stays.
  engine::Action<> l = [&] { ++calls; };
  action.AddListener(1, l);
  action.AddListener(1, l);
  action.AddListener(2, [&] { ++other; });
  action.Invoke(1);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(other, 0);
  action.RemoveListener(1, l);
  action.Invoke(1);
  EXPECT_EQ(calls, 3);
  action.RemoveListener(1, l);
  EXPECT_TRUE(action.HasKey(1));  // an emptied key stays
  action.Invoke(1);
  action.Invoke(7);             // never added
  action.RemoveListener(7, l);  // ignored
  EXPECT_EQ(calls, 3);
  action.RemoveAllListeners(2);
  EXPECT_FALSE(action.HasKey(2));
}

TEST(UniqueAction, ArgumentFormAndObjectKeys) {
  UniqueAction<int, std::string> withArg;
  std::string got;
  IUniqueEvent<int, std::string>& face = withArg.Face();
  face.AddListener(3, [&](std::string s) { got += s; });
  withArg.Invoke(3, "x");
  EXPECT_EQ(got, "x");

  UniqueAction<> byObject;
  // Both ints hold 0, so only their addresses tell the keys apart.
  int a = 0;
  int b = 0;
  int hits = 0;
  byObject.AddListener(&a, [&] { ++hits; });
  byObject.Invoke(&b);
  byObject.Invoke(&a);
  EXPECT_EQ(hits, 1);
  byObject.RemoveAllListeners();
  byObject.Invoke(&a);
  EXPECT_EQ(hits, 1);
}

TEST(Provider, MissingKeyGivesNull) {
  ProviderSOBase<int, std::string> p(
      ProviderSOBase<int, std::string>::ProviderDictionary{{1, "one"}});
  ASSERT_NE(p[1], nullptr);
  EXPECT_EQ(*p[1], "one");
  EXPECT_EQ(p[2], nullptr);
}

class Fill : public IFillTarget {
 public:
  // Keeps the whole series of amounts, so a test can check how the bar moved and not just where it
  // ended.
  void SetFillAmount(float a) override { amounts.push_back(a); }
  float FillAmount() const override { return amounts.empty() ? 0 : amounts.back(); }
  std::vector<float> amounts;
};

class Startup : public Testing::GameFixture {
 protected:
  Startup() {
    engine.RegisterScene(0, "Loading", [](engine::Scene&) {});
    loadingScene = &engine.LoadScene(0);
  }
  LoadMainScene* AddLoader(std::vector<InitializableBehaviour*> waitFor) {
    engine::GameObject* o = loadingScene->CreateObject("Loader");
    // Activation starts the loader, which with an empty list loads at once, so the fields must be
    // set while the object is inactive.
    o->SetActive(false);
    auto* loader = o->AddComponent<LoadMainScene>();
    loader->initializables = std::move(waitFor);
    loader->loading = loadingScene->CreateObject("Screen");
    loader->loadingFill = &fill;
    o->SetActive(true);
    return loader;
  }
  // Index 1 is the Main scene registered by EngineFixture; the loading scene has index 0.
  bool MainLoaded() const {
    return engine.ActiveScene() && engine.ActiveScene()->BuildIndex() == 1;
  }

  engine::Scene* loadingScene = nullptr;
  Fill fill;
};

TEST_F(Startup, EmptyGateLoadsAtOnceAndTheBarFillsAsTheLoadProgresses) {
  LoadMainScene* loader = AddLoader({});
  EXPECT_TRUE(loader->IsLoading());
  EXPECT_TRUE(loader->loading->ActiveSelf());
  for (int i = 0; i < 10 && !MainLoaded(); ++i) engine.Tick(1.0 / 60);
  EXPECT_TRUE(MainLoaded());
  // Guards the size() - 2 index below. An amount is the load progress divided by 0.9, so a
  // progress of 0.6 fills about 0.667 of the bar.
  ASSERT_GE(fill.amounts.size(), 3U);
  EXPECT_FLOAT_EQ(fill.amounts.front(), 0.0F);  // the first check is in the frame the load starts
  EXPECT_FLOAT_EQ(fill.amounts.back(), 1.0F);   // progress 0.9 is a full bar
  EXPECT_NEAR(fill.amounts[fill.amounts.size() - 2], (0.6F / 0.9F), 1e-5);
}

TEST_F(Startup, WaitsForEveryInitializableAndReactsOnlyToChanges) {
  auto* a = loadingScene->CreateObject("A")->AddComponent<InitializableBehaviour>();
  auto* b = loadingScene->CreateObject("B")->AddComponent<InitializableBehaviour>();
  int changes = 0;
  auto sub = a->OnInitializedChanged.Subscribe([&] { ++changes; });
  LoadMainScene* loader = AddLoader({a, b});
  EXPECT_FALSE(loader->loading->ActiveSelf());  // hidden until loading starts
  a->SetIsInitialized(true);
  a->SetIsInitialized(true);  // same value: no event
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(loader->IsLoading());
  // The last initializable starts the load inside this call, with no tick in between.
  b->SetIsInitialized(true);
  EXPECT_TRUE(loader->IsLoading());
}

TEST_F(Startup, LocalizationWarmUpTakesBothDelays) {
  auto* loc = loadingScene->CreateObject("L")->AddComponent<LocalizationInitialization>();
  // The delay runs twice, 1.0 s in all: not ready after 0.9 s, ready after 1.1 s.
  loc->halfLoadDelay = 0.5F;
  Seconds(0.9);
  EXPECT_FALSE(loc->IsInitialized());
  Seconds(0.2);
  EXPECT_TRUE(loc->IsInitialized());
}

TEST_F(Startup, EngineEventsAreRepublished) {
  auto* events = AddModel<Models::EngineEventsModel>("Events");
  int frames = 0;
  int steps = 0;
  std::vector<bool> pauses;
  auto s1 = events->OnFrameTick.Subscribe([&] { ++frames; });
  auto s2 = events->OnPhysicsTick.Subscribe([&] { ++steps; });
  auto s3 = events->OnPauseEvent.Subscribe([&](bool p) { pauses.push_back(p); });
  // One second at the default frame of 1/60 s gives 60 frames, while physics keeps its own step of
  // 0.02 s and gives 50.
  Seconds(1.0);
  engine.NotifyPause(true);
  EXPECT_EQ(frames, 60);
  EXPECT_EQ(steps, 50);
  EXPECT_EQ(pauses, std::vector<bool>{true});
}

}  // namespace
}  // namespace Keldara
