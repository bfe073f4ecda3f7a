/*
 * Describes the combat module to the engine: its name, the modules it needs and a setup step.
 * Building the description registers nothing; that happens when the setup function is called with
 * the registries.
 */
#include "game/combat/combat_module.h"

#include "engine/core/type_registry.h"
#include "game/combat/attack_damage.h"
#include "game/combat/combat_types.h"
#include "game/combat/damage.h"
#include "game/combat/player_damageable.h"
#include "game/framework/models_holder.h"

namespace Keldara {

engine::Module CombatModule() {
  engine::Module module;
  module.name = "game/combat";
  module.needs = {"engine/audio", "game/framework", "game/survival"};
  module.setup = [](engine::ModuleRegistries& registries) {
    // Each string is paired with the holder member it names, so both must change together when a
    // model is renamed.
    registries.Get<ModelsHolderFields>()
        .Add("armorModel", &ModelsHolder::armorModel)
        .Add("playerArmorModel", &ModelsHolder::playerArmorModel)
        .Add("playerAttackBonusesModel", &ModelsHolder::playerAttackBonusesModel)
        .Add("playerAttackCriticalModel", &ModelsHolder::playerAttackCriticalModel)
        .Add("playerAttackDamageModel", &ModelsHolder::playerAttackDamageModel);
    RegisterCombatTypes(registries.Get<engine::TypeRegistry>());
  };
  return module;
}

}  // namespace Keldara
