/*
 * Checks what a restart costs in experience, first by the formula alone and then through the death
 * model, the leveling model and an active controller, and finally checks the saved death record.
 * The penalty quoted beforehand and the amount Restart takes are held to the same figures, because
 * the player is told one and pays the other.
 */
#include <gtest/gtest.h>

#include <limits>

#include "../game_fixture.h"
#include "game/progression/leveling.h"
#include "game/survival/death_model.h"

namespace Keldara {
namespace {

using Models::ExperienceProgress;
using Models::PlayerDeathModel;

TEST(ExperiencePenalty, ShareOfTheNextLevelCappedByWhatWasGathered) {
  struct Case {
    float share;
    ExperienceProgress progress;
    int penalty;
  };
  // 0.2 of 1000 is 200, which the first row caps at the 150 gathered. 0.7F lies just below 0.7, so
  // truncating the exact product would give 699. The huge share has to be capped before it becomes
  // an int, and NaN or negative input costs nothing.
  const Case cases[] = {
      {0.2F, {150, 1000}, 150},       {0.2F, {900, 1000}, 200},
      {0.2F, {900, std::nullopt}, 0},  // top level
      {0.7F, {900, 1000}, 700},        // not 699
      {0.25F, {900, 1003}, 250},       // truncated
      {-0.2F, {900, 1000}, 0},        {std::numeric_limits<float>::quiet_NaN(), {900, 1000}, 0},
      {1e30F, {900, 1000}, 900},      {0.2F, {-40, 1000}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlayerDeathModel::ExperiencePenalty(c.share, c.progress), c.penalty)
        << c.share << " of " << c.progress.nextLevelExperience.value_or(-1) << " with "
        << c.progress.experience;
  }
}

class RestartPenalty : public Testing::GameFixture {
 protected:
  RestartPenalty() {
    holder->levelingModel = leveling = AddModel<Models::LevelingModel>("Leveling");
    holder->playerDeathModel = death = AddModel<PlayerDeathModel>("Death");
    leveling->SetupLevels();
    controller =
        scene->CreateObject("LevelingController")->AddComponent<Controllers::LevelingController>();
  }
  Models::LevelingModel* leveling = nullptr;
  PlayerDeathModel* death = nullptr;
  Controllers::LevelingController* controller = nullptr;
};

TEST_F(RestartPenalty, RestartTakesThePenaltyAndKeepsTheLevel) {
  struct Case {
    int level, experience, penalty, after;
  };
  // The rows use the default share of 0.2: at level 1 the next level needs 500, so the penalty is
  // 100 and 450 drops to 350.
  const Case cases[] = {
      {2, 150, 150, 0},  // next level needs 1000
      {2, 900, 200, 700},
      {40, 0, 0, 0},
      {1, 450, 100, 350},
  };
  for (const Case& c : cases) {
    leveling->SetPlayerLevel(c.level);
    leveling->SetPlayerExperience(c.experience);
    EXPECT_EQ(death->GetExperiencePenalty(), c.penalty) << c.level << "/" << c.experience;
    death->Restart();
    EXPECT_EQ(leveling->PlayerExperience(), c.after) << c.level << "/" << c.experience;
    EXPECT_EQ(leveling->PlayerLevel(), c.level);
  }
}

TEST_F(RestartPenalty, NoPenaltyWhileLevelingIsSwitchedOff) {
  leveling->SetPlayerLevel(2);
  leveling->SetPlayerExperience(900);
  // The penalty depends on the active controller; switching it back on restores the 200 without
  // any new setup.
  controller->Object().SetActive(false);
  EXPECT_EQ(death->GetExperiencePenalty(), 0);  // what the death popup would promise
  death->Restart();
  EXPECT_EQ(leveling->PlayerExperience(), 900);
  controller->Object().SetActive(true);
  EXPECT_EQ(death->GetExperiencePenalty(), 200);
}

TEST_F(RestartPenalty, DeathRecordRoundTrip) {
  int resurrections = 0;
  auto s = death->OnResurect.Subscribe([&] { ++resurrections; });
  death->SetVideoResurrectUsed(true);
  const std::string record = death->RecordData();
  EXPECT_EQ(record, R"({"videoResurrectUsed":true})");
  auto* loaded = AddModel<PlayerDeathModel>("Loaded");
  loaded->ApplyData(record);
  EXPECT_TRUE(loaded->VideoResurrectUsed());
  // The missing flag overwrites the earlier true, so a record replaces the state and is not merged
  // into it.
  loaded->ApplyData("{}");  // a save from before the flag existed
  EXPECT_FALSE(loaded->VideoResurrectUsed());
  death->Resurect();
  EXPECT_EQ(resurrections, 1);
}

}  // namespace
}  // namespace Keldara
