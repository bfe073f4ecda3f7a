#pragma once
// Levels and experience. The player starts at level 1; experience fills towards the next
// level of the level table and restarts at 0 on every level-up, the overflow feeding the
// levels after it. Every source of experience calls `LevelingModel::AddExperience`, which
// only announces the request: `LevelingController` grants it while enabled.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/event.h"
#include "engine/save/record.h"
#include "engine/save/saved_component.h"
#include "game/framework/controllers.h"
#include "game/survival/death_model.h"

namespace Keldara {

struct PlayerLevelInfo {
  int experience = 0;       // needed, while at the level below, to reach this level
  int attributePoints = 0;  // talent points this level grants
  int craftPoints = 0;      // carried in the table; craft points follow their own rule
  float healthPoints = 0;   // carried in the table; not read by the game
  bool operator==(const PlayerLevelInfo&) const = default;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(PlayerLevelInfo, experience, attributePoints,
                                              craftPoints, healthPoints)
};

// Level number -> what reaching it takes and gives. Level 1 is where the player starts and
// has no entry.
using LevelInfoDictionary = engine::SerializableDictionary<int, PlayerLevelInfo>;

// The standard curve: levels 2 to 40, 500 experience for level 2 and then an increment that
// starts at 500 and grows by 500 every four levels; one talent and one craft point each.
LevelInfoDictionary StandardLevelCurve();

// Reads a level table file: {"levels": [{"level": 2, "experience": 500, "attributePoints": 1,
// "craftPoints": 1, "healthPoints": 0}, ...]}, levels running from 2 without gaps. Throws
// engine::ContentError naming `file`, the place in it and what was expected.
LevelInfoDictionary ParseLevelTable(const nlohmann::json& doc, const std::string& file);

namespace Models {

struct LevelingData {
  int playerLevel = 1;
  int playerExperience = 0;  // within the current level, not a lifetime total
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(LevelingData, playerLevel, playerExperience)
};

class LevelingModel : public engine::SavedComponentOf<LevelingData> {
 public:
  static constexpr std::string_view kDefaultLevelsFile = "progression/levels.json";

  // The level table; replaced at creation by `levelsFile` when the game's content is there.
  LevelInfoDictionary levelsData;
  // Content path of the level table; empty keeps `levelsData` as the scene gives it.
  std::string levelsFile{kDefaultLevelsFile};

  int PlayerLevel() const { return data_.playerLevel; }
  // Both writers raise their event also when the value is unchanged.
  void SetPlayerLevel(int level);
  int PlayerExperience() const { return data_.playerExperience; }
  void SetPlayerExperience(int experience);

  const LevelInfoDictionary& LevelsData() const { return levelsData; }
  bool TryGetCurrentLevelInfo(PlayerLevelInfo& info) const;
  bool TryGetNexLevelInfo(PlayerLevelInfo& info) const;
  bool IsLastLevel() const;
  // Talent points earned so far: those of every level up to the current one.
  int GetAllAttributePoints() const;
  // The progress the death penalty reads.
  ExperienceProgress Progress() const;

  // The one entry for every source of experience; lost while no controller listens.
  void AddExperience(int exp) { OnAddExperience.Invoke(exp); }
  void LevelUP() { OnLevelUP.Invoke(); }
  // Authoring: replaces the table with the standard curve.
  void SetupLevels() { levelsData = StandardLevelCurve(); }

  engine::Event<> OnLevelChanged;
  engine::Event<> OnLevelUP;
  engine::Event<> OnExperienceChanged;
  engine::Event<int> OnAddExperience;

 protected:
  void OnCreated() override;
  void OnDataApplied() override;

 private:
  void LoadLevelsFile();
};

}  // namespace Models

namespace Controllers {

class LevelingController : public ControllerBase {
 public:
  // Grants `exp`, level by level, until it is used up or the top level is reached; what is
  // left at the top is discarded.
  void OnTryAddExperience(int exp);
  // On a restart after death: the death model's experience penalty comes off the current
  // level's experience (the level never goes down).
  void RestartExperiencePenalty();

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  // One level's share of the grant; returns what is left for the levels after it.
  static long long AddExperience(Models::LevelingModel& model, long long exp,
                                 const PlayerLevelInfo& nextLevel);

  engine::Subscriptions subscriptions;
};

}  // namespace Controllers
}  // namespace Keldara
