#pragma once
// The first-person camera: sits on a child object of the character at the look offset (the
// eye's place relative to the feet) and looks where the player looks. Yaw turns the whole
// character; pitch tilts the camera alone and stays within its limits. The view is drawn
// through the engine camera on the same object (added with `fieldOfView` when missing).

#include <glm/glm.hpp>

#include "engine/core/object.h"

namespace engine::character {

class CharacterLocomotion;

class FirstPersonCamera final : public Component {
 public:
  glm::vec3 lookOffset{0.0F, 1.6F, 0.0F};
  float fieldOfView = 60;  // vertical, degrees
  float minPitch = -85;    // degrees; negative looks down
  float maxPitch = 85;

  glm::vec3 LookOffset() const { return lookOffset; }
  // Moves the eye at once (swimming lowers it).
  void SetLookOffset(const glm::vec3& offset);

  // Degrees: yaw as the character's heading (0 along -Z, 90 along +X), pitch up from level.
  float Yaw() const;
  float Pitch() const { return pitch_; }
  void Look(float yaw, float pitch);
  void AddLook(float deltaYaw, float deltaPitch);

  // Where the eye is and which way it looks, in world space.
  glm::vec3 EyePosition() const { return GetTransform().Position(); }
  glm::vec3 LookDirection() const { return GetTransform().Forward(); }

  CharacterLocomotion* Character() const;

 protected:
  void OnCreated() override;

 private:
  void Apply();

  float pitch_ = 0;
};

}  // namespace engine::character
