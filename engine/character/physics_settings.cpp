/*
 * On creation, hands the component's JSON settings to the engine's physics world; a missing world
 * or a standard exception from the configuration is logged and goes no further, so the scene's
 * creation can carry on.
 */
#include "engine/character/physics_settings.h"

#include <stdexcept>
#include <string>

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"

namespace engine::character {

void PhysicsSettings::OnCreated() {
  physics::PhysicsWorld* world = physics::PhysicsWorld::Find(GetEngine());
  if (!world) {
    GetEngine().GetLog().Error("PhysicsSettings " + Object().Path() +
                               ": there is no physics world");
    return;
  }
  try {
    world->Configure(settings);
  } catch (const std::exception& e) {
    GetEngine().GetLog().Error("PhysicsSettings " + Object().Path() + ": " + e.what());
  }
}

}  // namespace engine::character
