/*
 * Describes the navigation module as a value holding its name, the modules it needs and two
 * callbacks. The setup callback only fills the type and command registries, while the start
 * callback creates the service for the engine it is given.
 */
#include "engine/navigation/navigation_module.h"

#include "engine/core/console_commands.h"
#include "engine/core/type_registry.h"
#include "engine/navigation/island_geometry.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/navigation_commands.h"
#include "engine/navigation/navigation_service.h"

namespace engine::navigation {

namespace {

void RegisterAgent(TypeRegistry& types) {
  using A = NavMeshAgent;
  // Fields bind straight to the agent's public members, so a write runs no agent code; IsStopped
  // alone has a setter, and the other properties are read-only.
  types.Register<A>("NavMeshAgent")
      .Field("speed", &A::speed)
      .Field("acceleration", &A::acceleration)
      .Field("angularSpeed", &A::angularSpeed)
      .Field("stoppingDistance", &A::stoppingDistance)
      .Field("radius", &A::radius)
      .Field("height", &A::height)
      .Field("updatePosition", &A::updatePosition)
      .Field("updateRotation", &A::updateRotation)
      .Field("snapRadius", &A::snapRadius)
      .Field("avoidanceQuality", &A::avoidanceQuality)
      .Property("RemainingDistance", &A::RemainingDistance)
      .Property("HasPath", &A::HasPath)
      .Property("PathPending", &A::PathPending)
      .Property("PathComplete", &A::PathComplete)
      .Property("HasArrived", &A::HasArrived)
      .Property("IsOnNavMesh", &A::IsOnNavMesh)
      .Property("IsStopped", &A::IsStopped, &A::SetStopped)
      .Method("ResetPath", &A::ResetPath);
}

}  // namespace

Module NavigationModule() {
  Module module;
  module.name = "engine/navigation";
  module.needs = {"engine/physics", "engine/character"};
  module.setup = [](ModuleRegistries& registries) {
    RegisterAgent(registries.Get<TypeRegistry>());
    registries.Get<TypeRegistry>().Register<NavigationPassable>("NavigationPassable");
    RegisterNavigationCommands(registries.Get<ConsoleCommands>());
  };
  module.start = [](ModuleStart& start) {
    // An empty data directory must stay empty, which turns caching off; appending to it would give
    // the relative path "navigation", under the working directory.
    const std::filesystem::path cache =
        start.DataDir().empty() ? std::filesystem::path() : start.DataDir() / "navigation";
    // The service keeps a reference to the engine, so it must not outlive it.
    start.KeepWhileEngineRuns(std::make_unique<NavigationService>(start.GetEngine(), cache));
  };
  return module;
}

}  // namespace engine::navigation
