#pragma once
// A camera that flies where it looks, for looking round a world that has no player yet.
// Reads the same named inputs as the game: "Horizontal"/"Vertical" move, "Mouse X"/"Mouse Y"
// look, "Jump" rises, "Crouch" sinks, "Run" speeds up.

#include <glm/glm.hpp>

#include "app/client/input_map.h"
#include "app/render/render_world.h"

namespace Keldara::Client {

struct FreeCameraPose {
  glm::vec3 position{0.0F, 30.0F, 0.0F};
  float yaw = 0;    // degrees about +Y; 0 looks along -Z, positive turns left
  float pitch = 0;  // degrees; positive looks up
};

class FreeCamera {
 public:
  explicit FreeCamera(const FreeCameraPose& pose = {}) : pose_(pose) {}

  void Update(const InputState& input, float seconds);
  const FreeCameraPose& Pose() const { return pose_; }
  Render::RenderView View(const engine::CameraLens& lens) const;

  static constexpr float kSpeed = 14;  // metres per second
  static constexpr float kRunFactor = 4;
  static constexpr float kTurnPerUnit = 1.5F;  // degrees per unit of "Mouse X" / "Mouse Y"

 private:
  FreeCameraPose pose_;
};

}  // namespace Keldara::Client
