/*
 * Puts the program's modules in one list and runs their setup against one set of registries.
 * GameRegistries offers its registries first, then checks the order of the list, and only then
 * lets the modules fill them.
 */
#include "game/setup/game_modules.h"

#include "engine/animation/animation_module.h"
#include "engine/audio/audio_module.h"
#include "engine/behavior/behavior_module.h"
#include "engine/character/character_module.h"
#include "engine/input/input_module.h"
#include "engine/inventory/inventory_module.h"
#include "engine/localization/localization_module.h"
#include "engine/navigation/navigation_module.h"
#include "engine/physics/physics_module.h"
#include "engine/tween/tween_module.h"
#include "engine/ui/ui_module.h"
#include "game/combat/combat_module.h"
#include "game/economy/economy_module.h"
#include "game/framework/framework_module.h"
#include "game/inventory/inventory_module.h"
#include "game/enemies/enemies_module.h"
#include "game/items/items_module.h"
#include "game/progression/progression_module.h"
#include "game/shell/shell_module.h"
#include "game/survival/survival_module.h"
#include "game/world/world_module.h"

namespace Keldara {

std::vector<engine::Module> GameModules() {
  // The order carries meaning. ProgressionModule, for one, names game/framework and game/survival
  // as needs, so it has to stay below both of them.
  return {
      engine::InputModule(),
      engine::tween::TweenModule(),
      engine::ui::UiModule(),
      engine::localization::LocalizationModule(),
      engine::audio::AudioModule(),
      engine::physics::PhysicsModule(),
      engine::animation::AnimationModule(),
      engine::behavior::BehaviorModule(),
      engine::character::CharacterModule(),
      engine::navigation::NavigationModule(),
      engine::inventory::InventoryModule(),
      FrameworkModule(),
      SurvivalModule(),
      InventoryModule(),
      CombatModule(),
      ProgressionModule(),
      WorldModule(),
      ItemsModule(),
      EnemiesModule(),
      ShellModule(),
      EconomyModule(),
  };
}

GameRegistries::GameRegistries(const std::vector<engine::Module>& modules) {
  // The registries are provided before any setup runs, because setup functions fetch them by type,
  // as ProgressionModule's does with Get.
  registries.Provide(types);
  registries.Provide(holderFields);
  registries.Provide(views);
  registries.Provide(commands);
  registries.Provide(tasks);
  // An empty text means the order is right. Otherwise no setup runs, and the constructor reports
  // it through setupError alone, so callers have to read that before they rely on the registries.
  setupError = engine::CheckModuleOrder(modules);
  if (setupError.empty()) engine::SetUpModules(modules, registries);
}

}  // namespace Keldara
