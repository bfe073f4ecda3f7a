/*
 * Describes the leveling model and two controllers to the type registry by text name, and hands
 * the views registry on to the experience view's own registration.
 */
#include "game/progression/progression_types.h"

#include "game/progression/experience_view.h"
#include "game/progression/leveling.h"

namespace Keldara {

void RegisterProgressionTypes(engine::TypeRegistry& types) {
  using Models::LevelingModel;
  // Level and Experience share the getters and setters of PlayerLevel and PlayerExperience, so a
  // write under either name runs the same setter. IsLastLevel and AllAttributePoints are given a
  // getter alone.
  types.Register<LevelingModel>("LevelingModel")
      .Field("levelsData", &LevelingModel::levelsData)
      .Field("levelsFile", &LevelingModel::levelsFile)
      .Property("PlayerLevel", &LevelingModel::PlayerLevel, &LevelingModel::SetPlayerLevel)
      .Property("PlayerExperience", &LevelingModel::PlayerExperience,
                &LevelingModel::SetPlayerExperience)
      // Short names for the console.
      .Property("Level", &LevelingModel::PlayerLevel, &LevelingModel::SetPlayerLevel)
      .Property("Experience", &LevelingModel::PlayerExperience, &LevelingModel::SetPlayerExperience)
      .Property("IsLastLevel", &LevelingModel::IsLastLevel)
      .Property("AllAttributePoints", &LevelingModel::GetAllAttributePoints)
      .Method("AddExperience", &LevelingModel::AddExperience)
      .Method("LevelUP", &LevelingModel::LevelUP)
      .Method("SetupLevels", &LevelingModel::SetupLevels);
  // The controllers are registered by name only, with no fields described.
  types.Register<Controllers::LevelingController>("LevelingController");
  types.Register<Controllers::ActivateExperienceViewController>("ActivateExperienceViewController");
}

void RegisterProgressionViews(ViewsRegistry& registry) {
  RegisterExperienceViews(registry);
}

}  // namespace Keldara
