/*
 * Describes the survival part to the module loader. Its setup callback names the vital stat,
 * starvation and death models in the holder and registers the component types that go with them.
 */
#include "game/survival/survival_module.h"

#include "engine/core/type_registry.h"
#include "game/framework/models_holder.h"
#include "game/survival/death_model.h"
#include "game/survival/hunger_thirst.h"
#include "game/survival/vital_stats.h"

namespace Keldara {

engine::Module SurvivalModule() {
  engine::Module module;
  module.name = "game/survival";
  module.needs = {"game/framework"};
  module.setup = [](engine::ModuleRegistries& registries) {
    auto& types = registries.Get<engine::TypeRegistry>();
    // The controllers in hunger_thirst.cpp reach their models through these holder members, and do
    // nothing on a step where one they need is null.
    registries.Get<ModelsHolderFields>()
        .Add("hungerThirstDamageModel", &ModelsHolder::hungerThirstDamageModel)
        .Add("playerHealthModel", &ModelsHolder::playerHealthModel)
        .Add("playerFoodModel", &ModelsHolder::playerFoodModel)
        .Add("playerManaModel", &ModelsHolder::playerManaModel)
        .Add("playerWaterModel", &ModelsHolder::playerWaterModel)
        .Add("playerStaminaModel", &ModelsHolder::playerStaminaModel)
        .Add("playerDeathModel", &ModelsHolder::playerDeathModel);
    Models::RegisterVitalStatsTypes(types);
    RegisterHungerThirstTypes(types);
    RegisterPlayerDeathTypes(types);
  };
  return module;
}

}  // namespace Keldara
