/*
 * Grants experience and checks the resulting level, the leftover experience and the order of
 * events, then the level table, the saved record and access by name. A grant only raises an event
 * in the model; the active controller answers it and moves level and experience, so a grant has no
 * effect without one. The fixture logs the events into one string, which lets a test compare their
 * whole order at once.
 */
#include "game/progression/leveling.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "../game_fixture.h"
#include "engine/content/content_error.h"
#include "engine/content/scene_loader.h"
#include "game/progression/progression_types.h"

namespace Keldara {
namespace {

using Controllers::LevelingController;
using Models::LevelingModel;

class Leveling : public Testing::GameFixture {
 protected:
  Leveling() {
    holder->levelingModel = model = AddModel<LevelingModel>("Leveling");
    holder->playerDeathModel = AddModel<Models::PlayerDeathModel>("Death");
    model->SetupLevels();
    subs += model->OnAddExperience.Subscribe(
        [this](int exp) { events += "add " + std::to_string(exp) + ";"; });
    subs += model->OnExperienceChanged.Subscribe(
        [this] { events += "exp " + std::to_string(model->PlayerExperience()) + ";"; });
    subs += model->OnLevelChanged.Subscribe(
        [this] { events += "level " + std::to_string(model->PlayerLevel()) + ";"; });
    subs += model->OnLevelUP.Subscribe([this] { ++levelUps; });
    controller = scene->CreateObject("LevelingController")->AddComponent<LevelingController>();
  }
  void Start(int level, int experience) {
    model->SetPlayerLevel(level);
    model->SetPlayerExperience(experience);
    // The setters raise change events themselves, so the log and the counter are cleared after
    // them.
    events.clear();
    levelUps = 0;
  }

  LevelingModel* model = nullptr;
  LevelingController* controller = nullptr;
  std::string events;
  int levelUps = 0;
  engine::Subscriptions subs;
};

TEST_F(Leveling, GrantsFillLevelsAndCarryTheOverflow) {
  struct Case {
    int level, experience, grant;
    int levelAfter, experienceAfter, levelUps;
  };
  // A level reached uses up its requirement and the rest carries on: 2000 at level 1 pays 500 and
  // then 1000, leaving 500 at level 3. 800 + 1 covers the 500 needed and leaves 301. At level 39,
  // 104000 covers 100500, but the top level keeps none of the other 3500.
  const Case cases[] = {
      {1, 0, 1200, 2, 700, 1},     {1, 0, 2000, 3, 500, 2},    {1, 0, 499, 1, 499, 0},
      {1, 0, 500, 2, 0, 1},        {1, 0, 0, 1, 0, 0},         {1, 0, -50, 1, 0, 0},
      {1, 800, 1, 2, 301, 1},       // saved above the requirement (the table changed)
      {39, 99000, 5000, 40, 0, 1},  // the rest is discarded at the top
      {40, 0, 1000, 40, 0, 0},     {1, 0, INT_MAX, 40, 0, 39},
  };
  for (const Case& c : cases) {
    Start(c.level, c.experience);
    model->AddExperience(c.grant);
    EXPECT_EQ(model->PlayerLevel(), c.levelAfter)
        << c.grant << " at " << c.level << "/" << c.experience;
    EXPECT_EQ(model->PlayerExperience(), c.experienceAfter)
        << c.grant << " at " << c.level << "/" << c.experience;
    EXPECT_EQ(levelUps, c.levelUps) << c.grant << " at " << c.level << "/" << c.experience;
  }
}

TEST_F(Leveling, LevelUpSetsLevelThenZeroExperienceThenAnnouncesIt) {
  subs += model->OnLevelUP.Subscribe([this] { events += "up;"; });
  Start(1, 0);
  model->AddExperience(1200);
  // Experience first fills to the required 500, then the level changes and the count drops to 0;
  // the remaining 700 arrive only after the announcement. A listener to OnLevelUP therefore sees
  // the new level with zero experience.
  EXPECT_EQ(events, "add 1200;exp 500;level 2;exp 0;up;exp 700;");
}

TEST_F(Leveling, ExperienceAskedForWhileTheControllerIsOffIsLost) {
  Start(1, 0);
  controller->Object().SetActive(false);
  model->AddExperience(600);
  controller->Object().SetActive(true);
  // The model still announces the request, but nothing queues it: switching the controller back on
  // adds no entry to the log.
  EXPECT_EQ(events, "add 600;");
  EXPECT_EQ(model->PlayerExperience(), 0);
  model->AddExperience(600);
  EXPECT_EQ(model->PlayerLevel(), 2);
}

TEST_F(Leveling, TalentPointsAndTheTopLevel) {
  Start(1, 0);
  EXPECT_EQ(model->GetAllAttributePoints(), 0);
  EXPECT_FALSE(model->IsLastLevel());
  Start(40, 0);
  // One point comes with each level from 2 to 40, so level 1 has none and level 40 has 39.
  EXPECT_EQ(model->GetAllAttributePoints(), 39);
  EXPECT_TRUE(model->IsLastLevel());
  PlayerLevelInfo info;
  EXPECT_FALSE(model->TryGetNexLevelInfo(info));
  ASSERT_TRUE(model->TryGetCurrentLevelInfo(info));
  EXPECT_EQ(info.experience, 100500);
}

TEST(LevelTable, StandardCurve) {
  const LevelInfoDictionary curve = StandardLevelCurve();
  EXPECT_EQ(curve.Size(), 39U);
  // Level 1 has no entry, hence 39 entries for 40 levels. The samples catch the places where the
  // step grows: 1000 from level 6 to 7, 1500 from 10 to 11 and 5000 from 39 to 40.
  const std::pair<int, int> expected[] = {{2, 500},   {3, 1000},  {6, 2500},   {7, 3500},
                                          {10, 6500}, {11, 8000}, {39, 95500}, {40, 100500}};
  for (const auto& [level, experience] : expected) {
    ASSERT_NE(curve.Find(level), nullptr) << level;
    EXPECT_EQ(curve.Find(level)->experience, experience) << level;
    EXPECT_EQ(curve.Find(level)->attributePoints, 1) << level;
  }
  EXPECT_EQ(curve.Find(41), nullptr);
}

TEST_F(Leveling, ShippedTableIsTheStandardCurve) {
  engine::TypeRegistry types;
  engine::ContentLibrary content(std::string(KELDARA_SOURCE_DIR) + "/content", types);
  engine.GetServices().Add(content);
  // The model reads its table while it is being added, so the content service is needed just
  // around this call. It is removed before the local library goes out of scope.
  auto* loaded = AddModel<LevelingModel>("Loaded");
  engine.GetServices().Remove<engine::ContentLibrary>();
  EXPECT_EQ(Log().Count(engine::LogLevel::Error), 0U);
  EXPECT_EQ(loaded->LevelsData(), StandardLevelCurve());
}

TEST(LevelTable, BrokenFilesNameThePlace) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Places are JSON pointers: indices count from 0, so the second level is /levels/1, and a slash
  // inside a key is written ~1. Ten billion does not fit an int, so the range has to be checked
  // before the number is narrowed.
  const Case cases[] = {
      {R"([])", "levels.json: /levels: expected an array of levels"},
      {R"({"levels": [{"level": 3, "experience": 500}]})",
       "levels.json: /levels/0/level: expected level 2 (levels run from 2 in order, without gaps)"},
      {R"({"levels": [{"level": 2, "experience": -1}]})",
       "levels.json: /levels/0/experience: expected a whole number from 0 to 2147483647, got -1"},
      {R"({"levels": [{"level": 2, "experience": 10000000000}]})",
       "levels.json: /levels/0/experience: expected a whole number from 0 to 2147483647, got "
       "10000000000"},
      {R"({"levels": [{"level": 2, "experience": 1, "craft/points": 1}]})",
       "levels.json: /levels/0/craft~1points: unknown level field"},
      {R"({"levels": [{"level": 2, "experience": 500}, {"level": 3, "experience": 1000, "atributePoints": 1}]})",
       "levels.json: /levels/1/atributePoints: unknown level field"},
      {R"({"levels": [{"level": 2}]})",
       "levels.json: /levels/0: a level needs \"level\" and \"experience\""},
      {R"({"levels": [{"level": 2, "experience": 1.5}]})",
       "levels.json: /levels/0/experience: expected a whole number from 0 to 2147483647, got 1.5"},
  };
  for (const Case& c : cases) {
    try {
      ParseLevelTable(nlohmann::json::parse(c.text), "levels.json");
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const engine::ContentError& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
  }
}

TEST_F(Leveling, RecordRoundTripAnnouncesLevelThenExperience) {
  Start(3, 250);
  const std::string record = model->RecordData();
  EXPECT_EQ(record, R"({"playerExperience":250,"playerLevel":3})");
  Start(1, 0);
  model->ApplyData(record);
  EXPECT_EQ(model->PlayerLevel(), 3);
  EXPECT_EQ(model->PlayerExperience(), 250);
  // The level is applied first although the record lists the experience before it.
  EXPECT_EQ(events, "level 3;exp 250;");

  model->SetKey("LevelingModel");
  events.clear();
  model->ApplyData(R"({"playerLevel": "high"})");
  model->ApplyData("");
  // Neither a level of the wrong type nor an empty record changes the state or raises an event.
  EXPECT_EQ(model->PlayerLevel(), 3);
  EXPECT_EQ(events, "");
  EXPECT_TRUE(Log().HasContaining(engine::LogLevel::Error, "\"LevelingModel\""));
}

TEST_F(Leveling, ConsoleGrantsThroughTheRegistry) {
  engine::TypeRegistry types;
  RegisterProgressionTypes(types);
  const engine::ComponentType* type = types.Find("LevelingModel");
  ASSERT_NE(type, nullptr);
  // The method is found by name and takes a JSON argument, with the same result as a direct call:
  // 1200 - 500 leaves 700 at level 2.
  type->FindMethod("AddExperience")->call(*model, {engine::Json(1200)});
  EXPECT_EQ(type->FindProperty("Level")->get(*model), 2);
  EXPECT_EQ(type->FindProperty("PlayerExperience")->get(*model), 700);
  type->FindProperty("Experience")->set(*model, 10);
  EXPECT_EQ(model->PlayerExperience(), 10);
}

}  // namespace
}  // namespace Keldara
