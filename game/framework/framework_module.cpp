/*
 * Describes the framework as an engine module: its name, the modules it needs, and a setup
 * function that fills the registries.
 */
#include "game/framework/framework_module.h"

#include "engine/core/console_commands.h"
#include "engine/core/type_registry.h"
#include "game/framework/controllers.h"
#include "game/framework/engine_events_model.h"
#include "game/framework/initializable.h"
#include "game/framework/models_holder.h"
#include "game/framework/view_animators.h"
#include "game/framework/view_commands.h"
#include "game/framework/views_system.h"

namespace Keldara {

engine::Module FrameworkModule() {
  engine::Module module;
  module.name = "game/framework";
  module.needs = {"engine/tween", "engine/ui", "engine/localization"};
  // Building the module registers nothing; that happens when this function is called with the
  // registries.
  module.setup = [](engine::ModuleRegistries& registries) {
    auto& types = registries.Get<engine::TypeRegistry>();
    // Ties names to ModelsHolder members. The two models also need their component types
    // registered, which happens below; `playerGO` is a game object, not a model.
    registries.Get<ModelsHolderFields>()
        .AddNamed("playerGO", &ModelsHolder::playerGO)
        .Add("controllersModel", &ModelsHolder::controllersModel)
        .Add("engineEventsModel", &ModelsHolder::engineEventsModel);
    RegisterControllersTypes(types);
    RegisterInitializationTypes(types);
    types.Register<Models::EngineEventsModel>("EngineEventsModel");
    RegisterViewsTypes(types);
    RegisterViewAnimatorTypes(types);
    RegisterViewCommands(registries.Get<engine::ConsoleCommands>());
  };
  return module;
}

}  // namespace Keldara
