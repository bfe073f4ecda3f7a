#pragma once
// A world to stand in before the game has one: the island of content/world/island.json as
// scene objects (terrain, sea, lake, scenery, sky), and a showcase of every drawable kind
// on a flat spot by the shore.

#include <filesystem>
#include <string>

#include "app/client/free_camera.h"
#include "engine/terrain/island.h"

namespace engine {
class Scene;
}

namespace Keldara::Client {

struct IslandScene {
  engine::Island island;
  glm::vec3 showcase{0.0F};  // centre of the showcase, on the ground
  FreeCameraPose overview;   // the whole island in view
  FreeCameraPose ground;     // standing at the showcase
};

// Generates the island and adds its objects to `scene`. `heldKind`, when not empty, adds a
// first-person object of that kind (a held item). Throws IslandParamsError for a broken
// island.json.
IslandScene BuildIslandScene(engine::Scene& scene, const std::filesystem::path& content,
                             const std::string& heldKind = {});

}  // namespace Keldara::Client
