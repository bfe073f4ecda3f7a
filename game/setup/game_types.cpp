/*
 * Fills one type registry with the component types of the game and of the engine parts it uses.
 * RegisterGameTypes is the entry point: it describes the models holder first, then calls the
 * registration function of one subsystem after another. The holder's field list is put together
 * from the chain here and from four subsystem functions that receive the same registration object.
 */
#include "game/setup/game_types.h"

#include "engine/audio/audio_source.h"
#include "engine/character/character_types.h"
#include "engine/physics/physics_types.h"
#include "game/combat/attack_damage.h"
#include "game/combat/combat_types.h"
#include "game/combat/player_damageable.h"
#include "game/framework/controllers.h"
#include "game/framework/engine_events_model.h"
#include "game/framework/initializable.h"
#include "game/framework/models_holder.h"
#include "game/framework/view_animators.h"
#include "game/framework/views_system.h"
#include "game/inventory/consume_item.h"
#include "game/inventory/inventory_types.h"
#include "game/inventory/move_item_action.h"
#include "game/progression/leveling.h"
#include "game/progression/progression_types.h"
#include "game/shell/shell_types.h"
#include "game/survival/death_model.h"
#include "game/survival/hunger_thirst.h"
#include "game/survival/vital_stats.h"
#include "game/world/aiming.h"
#include "game/world/interaction_cursors.h"
#include "game/world/loot_items.h"
#include "game/world/outline.h"

namespace Keldara {

namespace {

void RegisterModelsHolder(engine::TypeRegistry& types) {
  // Holder fields of models that exist; the others stay empty.
  auto holder = types.Register<ModelsHolder>("ModelsHolder");
  // The strings are the names under which the type registry knows the members, so changing one
  // changes what content and console input have to write. ProgressionModule's setup also adds
  // levelingModel, through ModelsHolderFields, so a rename has to be made there too.
  holder.Field("playerGO", &ModelsHolder::playerGO)
      .Field("controllersModel", &ModelsHolder::controllersModel)
      .Field("hungerThirstDamageModel", &ModelsHolder::hungerThirstDamageModel)
      .Field("playerHealthModel", &ModelsHolder::playerHealthModel)
      .Field("playerFoodModel", &ModelsHolder::playerFoodModel)
      .Field("playerManaModel", &ModelsHolder::playerManaModel)
      .Field("playerWaterModel", &ModelsHolder::playerWaterModel)
      .Field("playerStaminaModel", &ModelsHolder::playerStaminaModel)
      .Field("engineEventsModel", &ModelsHolder::engineEventsModel)
      .Field("armorModel", &ModelsHolder::armorModel)
      .Field("playerArmorModel", &ModelsHolder::playerArmorModel)
      .Field("playerAttackBonusesModel", &ModelsHolder::playerAttackBonusesModel)
      .Field("playerAttackCriticalModel", &ModelsHolder::playerAttackCriticalModel)
      .Field("playerAttackDamageModel", &ModelsHolder::playerAttackDamageModel)
      .Field("levelingModel", &ModelsHolder::levelingModel)
      .Field("playerDeathModel", &ModelsHolder::playerDeathModel)
      .Field("consumeItemModel", &ModelsHolder::consumeItemModel)
      .Field("moveToOtherInventoryActionModel", &ModelsHolder::moveToOtherInventoryActionModel)
      .Field("itemsWithLootModel", &ModelsHolder::itemsWithLootModel);
  // These four are handed the registration begun above, so a subsystem can describe its own holder
  // fields without a second Register call for ModelsHolder.
  RegisterShellHolderFields(holder);
  RegisterAimingHolderFields(holder);
  RegisterOutlineHolderFields(holder);
  RegisterInteractionCursorsHolderFields(holder);
}

}  // namespace

void RegisterGameTypes(engine::TypeRegistry& types) {
  RegisterModelsHolder(types);
  RegisterControllersTypes(types);
  RegisterInitializationTypes(types);
  // Registered by name only: no fields, properties or methods are described for it here.
  types.Register<Models::EngineEventsModel>("EngineEventsModel");
  Models::RegisterVitalStatsTypes(types);
  RegisterHungerThirstTypes(types);
  RegisterPlayerDeathTypes(types);
  RegisterCombatTypes(types);
  // ProgressionModule's setup calls this same function, so a type added inside it reaches both
  // ways of filling a registry.
  RegisterProgressionTypes(types);
  RegisterShellTypes(types);
  RegisterInventoryTypes(types);
  RegisterLootTypes(types);
  // Engine types go into the same registry as the game's, since a scene can hold both kinds of
  // component.
  engine::character::RegisterCharacterTypes(types);
  engine::physics::RegisterPhysicsTypes(types);
  RegisterAimingTypes(types);
  RegisterOutlineTypes(types);
  RegisterInteractionCursorsTypes(types);
  RegisterViewsTypes(types);
  RegisterViewAnimatorTypes(types);
  engine::audio::RegisterAudioTypes(types);
}

}  // namespace Keldara
