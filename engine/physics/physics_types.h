#pragma once
// Registers the physics components with the type registry, so content can place them:
// box, sphere, capsule and mesh colliders (each may be a trigger), rigid bodies, and the
// height-field collider the island ground adds. An object's layer is its own ("layer" in
// content); the layer names and the pairs that do not collide come from the physics
// settings.

#include "engine/core/type_registry.h"

namespace engine::physics {

void RegisterPhysicsTypes(TypeRegistry& types);

}  // namespace engine::physics
