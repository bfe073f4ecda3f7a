/*
 * Poses a held item from the progress of its animator's use state. Each late frame computes the
 * offset afresh from the clip's normalized time and applies it on top of the rest pose, so no
 * error builds up and leaving the state returns the item to rest.
 */
#include "game/items/held_item_pose.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/animation/animator.h"

namespace Keldara {

namespace {

float SmoothStep(float t) {
  t = std::clamp(t, 0.0F, 1.0F);
  return t * t * (3 - 2 * t);
}

}  // namespace

HeldItemPose::HeldItemPose() {
  ReceiveSteps(engine::kLateFrameStep);
}

void HeldItemPose::OnEnabled() {
  Apply({0, 0});
}

// With the defaults, wind-up ends at 0.35 and the blow lands at 0.5. The pitch is 17.5 degrees at
// 0.175, 35 at 0.35, -10 at 0.425, -55 at 0.5 and -27.5 at 0.75.
glm::vec2 HeldItemPose::OffsetAt(float t) const {
  // The clamp keeps all three phases longer than zero, so no division below is by zero.
  const float strike = std::clamp(strikeAt, 0.05F, 0.95F);
  const float windupEnd = strike * 0.7F;
  if (t <= 0 || t >= 1) return {0, 0};
  if (t < windupEnd) {
    const float k = SmoothStep(t / windupEnd);
    return {windupAngle * k, pullBack * k};
  }
  if (t < strike) {
    const float k = SmoothStep((t - windupEnd) / (strike - windupEnd));
    return {windupAngle + (-strikeAngle - windupAngle) * k, pullBack * (1 - k)};
  }
  const float k = SmoothStep((t - strike) / (1 - strike));
  return {-strikeAngle * (1 - k), 0};
}

void HeldItemPose::OnLateFrame() {
  const engine::animation::Animator* a =
      animator ? animator : Object().GetComponent<engine::animation::Animator>();
  if (!a || !a->IsInState(useState)) {
    Apply({0, 0});
    return;
  }
  Apply(OffsetAt(a->NormalizedTime()));
}

void HeldItemPose::Apply(const glm::vec2& offset) {
  // Yaw, then pitch, then roll, in the hand's own frame.
  const glm::quat rest = glm::angleAxis(glm::radians(restRotation.y), glm::vec3(0, 1, 0)) *
                         glm::angleAxis(glm::radians(restRotation.x), glm::vec3(1, 0, 0)) *
                         glm::angleAxis(glm::radians(restRotation.z), glm::vec3(0, 0, 1));
  // Pitch about the view's right axis, so the blow comes down the middle of the screen.
  const glm::quat swing = glm::angleAxis(glm::radians(offset.x), glm::vec3(1, 0, 0));
  GetTransform().SetLocalRotation(swing * rest);
  GetTransform().SetLocalPosition(restPosition + glm::vec3(0, 0, offset.y));
}

}  // namespace Keldara
