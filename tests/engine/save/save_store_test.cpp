/*
 * Holds records in memory in a SaveStore, commits them to a slot and loads them into a second
 * store, and separately counts the time towards the next automatic save.
 */
#include "engine/save/save_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using engine::AutoSaveTimer;
using engine::SaveSlot;
using engine::SaveStore;

TEST(SaveStore, CommitsItsRecordsAndLoadsThemBack) {
  const keldara_test::ScratchDir dir;
  engine::Log log;
  log.SetEcho(false);
  const engine::ManualWallClock clock;
  std::string error;
  auto slot = SaveSlot::Open(dir / "slot0.db", log, clock, error);
  ASSERT_TRUE(slot) << error;

  SaveStore store;
  store.Put("CoinsModel.Data", R"({"coins":5})");
  store.Put("LevelingModel.Data", R"({"level":2})");
  store.Put("Stale.Data", "{}");
  // A second Put under the same key replaces the first, so 7 is what must come back.
  store.Put("CoinsModel.Data", R"({"coins":7})");
  EXPECT_TRUE(store.Remove("Stale.Data"));
  EXPECT_FALSE(store.Remove("Stale.Data"));
  ASSERT_TRUE(store.Commit(*slot, error)) << error;

  SaveStore loaded;
  loaded.Put("Unsaved.Data", "{}");  // a load replaces what was held
  ASSERT_TRUE(loaded.Load(*slot, error)) << error;
  EXPECT_EQ(loaded.Records(), store.Records());
  EXPECT_EQ(loaded.Get("CoinsModel.Data"), R"({"coins":7})");
  EXPECT_FALSE(loaded.Get("Unsaved.Data"));
  EXPECT_FALSE(loaded.Get("Stale.Data"));
}

TEST(AutoSaveTimer, ComesDueOncePerIntervalOfRealTime) {
  AutoSaveTimer timer(60);
  EXPECT_FALSE(timer.Tick(30));
  EXPECT_FALSE(timer.Tick(29.5));
  // Neither this nor the NaN counts: 30 + 29.5 is 59.5, and the next 0.5 reaches 60. A NaN added
  // to the sum would keep it from ever comparing as due.
  EXPECT_FALSE(timer.Tick(-5));
  EXPECT_FALSE(timer.Tick(NAN));
  EXPECT_TRUE(timer.Tick(0.5));
  EXPECT_FALSE(timer.Tick(59));   // counting again from the save
  EXPECT_TRUE(timer.Tick(1000));  // a long stall is one save
  // The rest of the 1000 seconds is not carried over into further saves.
  EXPECT_FALSE(timer.Tick(1));

  timer.Tick(50);
  timer.Reset();  // saved on pause
  // 1 + 50 seconds were counted before Reset; without it this tick would come due.
  EXPECT_FALSE(timer.Tick(50));
  EXPECT_TRUE(timer.Tick(10));

  AutoSaveTimer off(0);
  EXPECT_FALSE(off.Tick(1e9));
}

}  // namespace
