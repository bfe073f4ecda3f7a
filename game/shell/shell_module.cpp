/*
 * Describes the shell to the module loader: its name, the modules it needs and a setup callback.
 * The registries are filled when that callback runs, not when ShellModule returns.
 */
#include "game/shell/shell_module.h"

#include "engine/core/type_registry.h"
#include "game/framework/models_holder.h"
#include "game/framework/views.h"
#include "game/shell/shell_types.h"

namespace Keldara {

engine::Module ShellModule() {
  engine::Module module;
  module.name = "game/shell";
  module.needs = {"engine/audio", "engine/localization", "game/framework", "game/survival"};
  module.setup = [](engine::ModuleRegistries& registries) {
    RegisterShellHolderFields(registries.Get<ModelsHolderFields>());
    RegisterShellTypes(registries.Get<engine::TypeRegistry>());
    RegisterShellViews(registries.Get<ViewsRegistry>());
  };
  return module;
}

}  // namespace Keldara
