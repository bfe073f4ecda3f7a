#pragma once
// The navigation inputs of a scene's island: the terrain of its `IslandGround`, the water
// volumes the ground put under it, and every static solid collider of the scene (no trigger,
// no rigid body, not passable: rocks, trunks, walls, placed pieces). Moving bodies, the player
// included, are left out; agents steer around each other instead.

#include <optional>

#include "engine/core/object.h"
#include "engine/navigation/nav_geometry.h"

namespace engine {
class Scene;
}

namespace engine::navigation {

struct IslandGeometry {
  NavGeometry geometry;
  Ref<GameObject> island;  // the object of the island ground, so a new scene is noticed
};

// Marks an object whose colliders agents may pass: things lying on the ground (pickups,
// dropped stacks) are no obstacles, and, made and taken during play, they would otherwise
// change the island's inputs at every load and cost a whole new mesh.
class NavigationPassable : public Component {};

// Nothing when the scene has no island ground whose terrain has been read.
std::optional<IslandGeometry> GatherIslandGeometry(Scene& scene);

// The static solid colliders of a scene added to `geometry`.
void AddStaticColliders(Scene& scene, NavGeometry& geometry);

}  // namespace engine::navigation
