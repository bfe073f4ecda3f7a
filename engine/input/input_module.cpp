/*
 * Builds a module whose start step creates an Input for the starting engine and registers it among
 * that engine's services.
 */
#include "engine/input/input_module.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace engine {

Module InputModule() {
  Module module;
  module.name = "engine/input";
  module.start = [](ModuleStart& start) {
    Engine& engine = start.GetEngine();
    engine.GetServices().Add<Input>(start.KeepWhileEngineRuns(std::make_unique<Input>(engine)));
  };
  return module;
}

}  // namespace engine
