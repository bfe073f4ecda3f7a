/*
 * Checks when the coroutines owned by a component go on, and when they end. The fixture loads one
 * scene with a host object, the tests start routines on that host, and Frames moves the engine
 * forward. Routines report through references to locals of the test, so those locals have to
 * outlive the routine.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace {

class Host : public engine::Component {};

class Routines : public ::testing::Test {
 protected:
  Routines() {
    engine.GetLog().SetEcho(false);
    engine.RegisterScene(0, "test", [](engine::Scene&) {});
    host = engine.LoadScene(0).CreateObject("host")->AddComponent<Host>();
  }
  void Frames(int n, double dt = 0.1) {
    for (int i = 0; i < n; ++i) engine.Tick(dt);
  }
  engine::Engine engine;
  Host* host = nullptr;
};

engine::Routine Steps(int& stage) {
  stage = 1;
  co_await engine::NextFrame{};
  stage = 2;
  co_await engine::WaitSeconds{0.25F};
  stage = 3;
}

TEST_F(Routines, RunsToTheFirstWaitAtOnceThenOnLaterFrames) {
  int stage = 0;
  host->StartRoutine(Steps(stage));
  EXPECT_EQ(stage, 1);
  Frames(1);
  EXPECT_EQ(stage, 2);
  Frames(2);  // 0.2 s of the 0.25 s wait
  EXPECT_EQ(stage, 2);
  // The third frame brings the waited time to 0.3 s, past the 0.25 s asked for.
  Frames(1);
  EXPECT_EQ(stage, 3);
  EXPECT_EQ(engine.RoutineCount(), 0U);
}

engine::Routine Game(bool& game) {
  co_await engine::WaitSeconds{1.0F};
  game = true;
}
engine::Routine Real(bool& real) {
  co_await engine::WaitRealSeconds{1.0F};
  real = true;
}

TEST_F(Routines, GameSecondsStopAtTimeScaleZeroRealSecondsDoNot) {
  bool game = false;
  bool real = false;
  host->StartRoutine(Game(game));
  host->StartRoutine(Real(real));
  engine.SetTimeScale(0);
  // Twenty frames of 0.1 s are 2 s of real time, twice the wait, while game time gains nothing.
  Frames(20);
  EXPECT_FALSE(game);
  EXPECT_TRUE(real);
  engine.SetTimeScale(1);
  // Ten frames come to only about 1 s in floating point, so an eleventh takes the wait clearly
  // past its end.
  Frames(11);
  EXPECT_TRUE(game);
}

engine::Routine Until(const bool& flag, int& done) {
  co_await engine::WaitUntil{[&flag] { return flag; }};
  ++done;
}

TEST_F(Routines, WaitUntilAndStoppingWithTheOwner) {
  bool flag = false;
  int done = 0;
  host->StartRoutine(Until(flag, done));
  Frames(3);
  EXPECT_EQ(done, 0);
  flag = true;
  Frames(1);
  EXPECT_EQ(done, 1);

  flag = false;
  host->StartRoutine(Until(flag, done));
  host->SetEnabled(false);  // stops its routines
  // Raised only after the stop, so a routine that had survived would finish and take done to 2.
  flag = true;
  host->SetEnabled(true);
  Frames(3);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(engine.RoutineCount(), 0U);
}

TEST_F(Routines, StopByHandleAndDestroyedOwner) {
  bool flag = false;
  int done = 0;
  auto handle = host->StartRoutine(Until(flag, done));
  EXPECT_TRUE(handle);
  host->StopRoutine(handle);
  EXPECT_FALSE(handle);
  host->StartRoutine(Until(flag, done));
  host->Object().GetScene().Destroy(&host->Object());
  Frames(1);  // destruction happens at the end of this frame
  flag = true;
  Frames(3);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(engine.RoutineCount(), 0U);
}

}  // namespace
