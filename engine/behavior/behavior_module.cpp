/*
 * Registers the behaviour types and stock tasks at setup, then at start loads the content's trees
 * into a library published as a service. Setup passes the task registry on through a shared
 * pointer cell, which stores only its address, so the registry must outlive the starts.
 */
#include "engine/behavior/behavior_module.h"

#include <memory>

#include "engine/behavior/behavior_tree.h"
#include "engine/behavior/task_registry.h"
#include "engine/behavior/tree_definition.h"
#include "engine/core/engine.h"

namespace engine::behavior {

Module BehaviorModule() {
  // The registry the setup found, for the starts of the same program.
  auto registry = std::make_shared<const TaskRegistry*>(nullptr);
  Module module;
  module.name = "engine/behavior";
  module.setup = [registry](ModuleRegistries& registries) {
    RegisterBehaviorTypes(registries.Get<TypeRegistry>());
    auto& tasks = registries.Get<TaskRegistry>();
    RegisterStockTasks(tasks);
    *registry = &tasks;
  };
  module.start = [registry](ModuleStart& start) {
    // The cell stays null until setup has run.
    if (!*registry) throw std::logic_error("engine/behavior starts without its setup");
    auto& library = start.Keep(std::make_unique<TreeLibrary>(**registry));
    library.LoadDirectory(start.ContentDir() / "behavior");
    start.GetEngine().GetServices().Add<TreeLibrary>(library);
  };
  return module;
}

}  // namespace engine::behavior
