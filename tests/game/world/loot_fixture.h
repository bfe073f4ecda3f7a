#pragma once
// The item scene with the world's module too: the game's loot tables and the shipped open
// action offered for loot containers, and a model of items that open into loot listing only
// the supply crate.

#include "../inventory/items_fixture.h"
#include "engine/audio/audio_module.h"
#include "engine/character/character_module.h"
#include "engine/input/input_module.h"
#include "engine/navigation/navigation_module.h"
#include "engine/physics/physics_module.h"
#include "game/combat/combat_module.h"
#include "game/progression/progression_module.h"
#include "game/world/loot.h"
#include "game/world/loot_items.h"
#include "game/world/world_module.h"

namespace Keldara::Testing {

inline std::vector<engine::Module> LootModules() {
  return {engine::InputModule(),
          engine::tween::TweenModule(),
          engine::ui::UiModule(),
          engine::localization::LocalizationModule(),
          engine::audio::AudioModule(),
          engine::physics::PhysicsModule(),
          engine::character::CharacterModule(),
          engine::navigation::NavigationModule(),
          engine::inventory::InventoryModule(),
          FrameworkModule(),
          SurvivalModule(),
          InventoryModule(),
          CombatModule(),
          ProgressionModule(),
          WorldModule()};
}

class LootFixture : public ItemsFixture {
 protected:
  LootFixture()
      : ItemsFixture(LootModules()), tables(*engine.GetServices().Find<const LootTables>()) {
    engine::GameObject* o =
        holder->Object().GetScene().CreateObject("ItemsWithLootModel", &holder->Object());
    holder->itemsWithLootModel = o->AddComponent<Models::ItemsWithLootModel>();
    holder->itemsWithLootModel->itemsWithLoot.Set("SupplyCrate", "SupplyCrate");
    open = Action<OpenItemActions>("Open");
    engine.GetRandom().Seed(7);
  }

  const LootTables& tables;
  OpenItemActions* open = nullptr;
};

}  // namespace Keldara::Testing
