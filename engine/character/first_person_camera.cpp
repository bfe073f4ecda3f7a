/*
 * Splits a look direction in two: yaw goes to the character above this object, pitch stays here.
 * `AddLook` feeds `Look`, which stores the clamped pitch and calls `Apply`. `Apply` writes only
 * the eye offset and the pitch to the local transform, so yaw comes in through the parent.
 */
#include "engine/character/first_person_camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/character/character_locomotion.h"
#include "engine/visual/camera.h"

namespace engine::character {

CharacterLocomotion* FirstPersonCamera::Character() const {
  const GameObject* parent = Object().Parent();
  return parent ? parent->GetComponentInParent<CharacterLocomotion>() : nullptr;
}

void FirstPersonCamera::OnCreated() {
  if (!Object().GetComponent<Camera>()) Object().AddComponent<Camera>()->fieldOfView = fieldOfView;
  Apply();
}

void FirstPersonCamera::SetLookOffset(const glm::vec3& offset) {
  lookOffset = offset;
  Apply();
}

float FirstPersonCamera::Yaw() const {
  const CharacterLocomotion* character = Character();
  return character ? character->Yaw() : 0.0F;
}

void FirstPersonCamera::Look(float yaw, float pitch) {
  // A NaN would pass through the clamp and stick, since `AddLook` adds to the stored pitch.
  if (!std::isfinite(yaw) || !std::isfinite(pitch)) return;
  if (CharacterLocomotion* character = Character()) character->SetYaw(yaw);
  // Ordering the limits keeps `std::clamp` defined when they are swapped. With -85 and 85, a pitch
  // of 100 becomes 85.
  pitch_ = std::clamp(pitch, std::min(minPitch, maxPitch), std::max(minPitch, maxPitch));
  Apply();
}

void FirstPersonCamera::AddLook(float deltaYaw, float deltaPitch) {
  Look(Yaw() + deltaYaw, pitch_ + deltaPitch);
}

void FirstPersonCamera::Apply() {
  GetTransform().SetLocalPosition(lookOffset);
  GetTransform().SetLocalRotation(
      glm::angleAxis(glm::radians(pitch_), glm::vec3(1.0F, 0.0F, 0.0F)));
}

}  // namespace engine::character
