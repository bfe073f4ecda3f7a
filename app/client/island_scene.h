#pragma once
// A world to stand in before the game has one: the island of content/world/island.json as
// scene objects (terrain, sea, lake, scenery, sky), and for looking at the models a
// showcase of every drawable kind on a levelled spot by the shore.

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

struct IslandSceneOptions {
  // The showcase, on ground levelled for it. Without it the terrain is the island's own,
  // as the game's ground collider has it.
  bool showcase = true;
  std::string heldKind;  // when set, a first-person object of this kind (a held item)
  // The scattered trees, rocks and bushes; off where the game's scene has them as objects of
  // its own (its resource nodes).
  bool scenery = true;
};

// Generates the island and adds its objects to `scene`. Throws engine::ContentError for a
// broken island.json.
IslandScene BuildIslandScene(engine::Scene& scene, const std::filesystem::path& content,
                             const IslandSceneOptions& options = {});

}  // namespace Keldara::Client
