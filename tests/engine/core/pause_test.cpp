#include "engine/core/pause.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace engine {
namespace {

// For every pair of owners and either release order: the game stays stopped while one of
// them holds, and runs at its own scale once both let go.
TEST(PauseRequests, EveryPairOfOwnersInBothReleaseOrders) {
  for (const PauseOwner a : kPauseOwners) {
    for (const PauseOwner b : kPauseOwners) {
      if (a == b) continue;
      for (const bool firstReleasesFirst : {true, false}) {
        SCOPED_TRACE(std::string(PauseOwnerName(a)) + " and " + std::string(PauseOwnerName(b)) +
                     (firstReleasesFirst ? ", first lets go first" : ", second lets go first"));
        Engine engine;
        engine.SetTimeScale(2);
        engine.HoldPause(a);
        engine.HoldPause(b);
        EXPECT_EQ(engine.TimeScale(), 0.0F);
        engine.ReleasePause(firstReleasesFirst ? a : b);
        EXPECT_EQ(engine.TimeScale(), 0.0F);
        engine.ReleasePause(firstReleasesFirst ? b : a);
        EXPECT_EQ(engine.TimeScale(), 2.0F);
      }
    }
  }
}

TEST(PauseRequests, OneRequestPerOwnerAndScaleChangesWhilePaused) {
  Engine engine;
  engine.HoldPause(PauseOwner::Settings);
  engine.HoldPause(PauseOwner::Settings);
  engine.SetTimeScale(0.5F);  // the console's scale waits for the pause to end
  EXPECT_EQ(engine.TimeScale(), 0.0F);
  engine.ReleasePause(PauseOwner::Settings);
  EXPECT_EQ(engine.TimeScale(), 0.5F);
  engine.ReleasePause(PauseOwner::Advert);  // releasing what is not held changes nothing
  EXPECT_EQ(engine.TimeScale(), 0.5F);
}

TEST(PauseRequests, APausedGameRunsNoPhysicsSteps) {
  Engine engine;
  engine.HoldPause(PauseOwner::Death);
  engine.Tick(1.0);
  EXPECT_EQ(engine.GetTime().time, 0.0);
  engine.ReleasePause(PauseOwner::Death);
  engine.Tick(0.1);
  EXPECT_GT(engine.GetTime().time, 0.0);
}

}  // namespace
}  // namespace engine
