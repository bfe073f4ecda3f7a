/*
 * Builds a module whose start step creates a Localization over the "localization" folder of the
 * content directory, hands it to the start object to keep, and registers the kept object as a
 * service.
 */
#include "engine/localization/localization_module.h"

#include "engine/core/engine.h"
#include "engine/localization/localization.h"

namespace engine::localization {

Module LocalizationModule() {
  Module module;
  module.name = "engine/localization";
  module.start = [](ModuleStart& start) {
    Engine& engine = start.GetEngine();
    auto& localization = start.Keep(
        std::make_unique<Localization>(engine.GetLog(), start.ContentDir() / "localization"));
    engine.GetServices().Add<Localization>(localization);
  };
  return module;
}

}  // namespace engine::localization
