#pragma once
// The solid parts of scattered scenery, per kind, as content/world/scenery_colliders.json
// describes them: for each kind the layer its colliders go on and a list of shapes in the
// kind's own space (before the instance's yaw and scale), matching the parts the client
// draws from content/world/kinds.json. A kind without an entry has no collider (bushes are
// walked through).
//
//   {"tree": {"layer": "Target", "shapes": [
//      {"shape": "capsule", "radius": 0.225, "height": 2.8, "at": [0, 1.2, 0]}]}}
//
// Shapes: "box" with "size" (full edge lengths), "sphere" with "radius", "capsule" with
// "radius", "height" (tip to tip) and "direction" ("X", "Y" or "Z"; default "Y").

#include <nlohmann/json.hpp>

#include <glm/glm.hpp>

#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/layers.h"

namespace engine::character {

struct SceneryShape {
  enum class Type : std::uint8_t { Box, Sphere, Capsule };
  Type type = Type::Box;
  glm::vec3 at{0.0F};
  glm::vec3 size{1.0F};  // box
  float radius = 0.5F;   // sphere, capsule
  float height = 2.0F;   // capsule
  physics::Axis direction = physics::Axis::Y;
};

struct SceneryColliderKind {
  // A layer name of the physics settings, or a number in `layerNumber` when empty.
  std::string layerName;
  int layerNumber = 0;
  std::vector<SceneryShape> shapes;
};

using SceneryColliders = std::map<std::string, SceneryColliderKind, std::less<>>;

// Reads the file's JSON; throws ContentError naming `file`, the JSON pointer and what was
// expected. Unknown keys are errors, so a misspelt one is not silently dropped.
SceneryColliders ReadSceneryColliders(const nlohmann::json& doc, const std::string& file);

// Puts the kind's colliders on `object` (whose transform carries the instance's pose).
void AddSceneryColliders(GameObject& object, const SceneryColliderKind& kind);

}  // namespace engine::character
