/*
 * Builds the module that registers the physics types at setup and, when an engine starts, creates
 * its `PhysicsWorld` and hands it over to be kept while the engine runs.
 */
#include "engine/physics/physics_module.h"

#include "engine/core/type_registry.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/physics_world.h"

namespace engine::physics {

Module PhysicsModule() {
  Module module;
  module.name = "engine/physics";
  module.setup = [](ModuleRegistries& registries) {
    RegisterPhysicsTypes(registries.Get<TypeRegistry>());
  };
  module.start = [](ModuleStart& start) {
    start.KeepWhileEngineRuns(std::make_unique<PhysicsWorld>(start.GetEngine()));
  };
  return module;
}

}  // namespace engine::physics
