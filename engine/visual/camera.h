#pragma once
// The view into the world. The client renders through the first active camera it finds,
// from its object's position and rotation (looking along the transform's forward, -Z).

#include "engine/core/component_list.h"
#include "engine/core/object.h"

namespace engine {

struct CameraLens {
  float fieldOfView = 60;   // vertical, degrees
  float nearPlane = 0.15F;  // metres
  float farPlane = 4000;    // metres
};

class Camera : public Component, public CameraLens {
 public:
  Camera() = default;
  explicit Camera(const CameraLens& lens) : CameraLens(lens) {}
  ~Camera() override;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  ListEntry<Camera> entry_;  // in the engine's list while enabled
};

}  // namespace engine
