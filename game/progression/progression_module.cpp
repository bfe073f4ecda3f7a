/*
 * Builds the module record for levels and experience. Making the record registers nothing: the
 * work sits in the setup function, which adds a holder field, the types and the views once it is
 * called with the registries.
 */
#include "game/progression/progression_module.h"

#include "engine/core/type_registry.h"
#include "game/framework/models_holder.h"
#include "game/framework/views.h"
#include "game/progression/leveling.h"
#include "game/progression/progression_types.h"

namespace Keldara {

engine::Module ProgressionModule() {
  engine::Module module;
  module.name = "game/progression";
  module.needs = {"game/framework", "game/survival"};
  module.setup = [](engine::ModuleRegistries& registries) {
    registries.Get<ModelsHolderFields>().Add("levelingModel", &ModelsHolder::levelingModel);
    RegisterProgressionTypes(registries.Get<engine::TypeRegistry>());
    RegisterProgressionViews(registries.Get<ViewsRegistry>());
  };
  return module;
}

}  // namespace Keldara
