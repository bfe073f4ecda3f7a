#include "game/setup/game_types.h"

#include "engine/audio/audio_source.h"
#include "game/framework/controllers.h"
#include "game/framework/engine_events_model.h"
#include "game/framework/initializable.h"
#include "game/framework/models_holder.h"
#include "game/framework/views_system.h"
#include "game/survival/hunger_thirst.h"
#include "game/survival/vital_stats.h"

namespace Keldara {

namespace {

void RegisterModelsHolder(engine::TypeRegistry& types) {
  // Holder fields of models that exist; the others stay empty.
  types.Register<ModelsHolder>("ModelsHolder")
      .Field("playerGO", &ModelsHolder::playerGO)
      .Field("controllersModel", &ModelsHolder::controllersModel)
      .Field("hungerThirstDamageModel", &ModelsHolder::hungerThirstDamageModel)
      .Field("playerHealthModel", &ModelsHolder::playerHealthModel)
      .Field("playerFoodModel", &ModelsHolder::playerFoodModel)
      .Field("playerManaModel", &ModelsHolder::playerManaModel)
      .Field("playerWaterModel", &ModelsHolder::playerWaterModel)
      .Field("playerStaminaModel", &ModelsHolder::playerStaminaModel)
      .Field("engineEventsModel", &ModelsHolder::engineEventsModel);
}

}  // namespace

void RegisterGameTypes(engine::TypeRegistry& types) {
  RegisterModelsHolder(types);
  RegisterControllersTypes(types);
  RegisterInitializationTypes(types);
  types.Register<Models::EngineEventsModel>("EngineEventsModel");
  Models::RegisterVitalStatsTypes(types);
  RegisterHungerThirstTypes(types);
  RegisterViewsTypes(types);
  engine::audio::RegisterAudioTypes(types);
}

}  // namespace Keldara
