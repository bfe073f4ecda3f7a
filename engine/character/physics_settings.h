#pragma once
// The physics settings of a scene, written in its content and handed to the engine's
// physics world when the scene's objects are created:
//   {"type": "PhysicsSettings", "fields": {"settings": {"gravity": [0, -9.81, 0],
//     "layers": {"Water": 4, "Player": 8}, "ignoreLayerCollisions": [["Player", "Water"]]}}}
// Settings the world refuses are logged with the object's path and the reason.

#include <nlohmann/json.hpp>

#include "engine/core/object.h"

namespace engine::character {

class PhysicsSettings final : public Component {
 public:
  nlohmann::json settings = nlohmann::json::object();

 protected:
  void OnCreated() override;
};

}  // namespace engine::character
