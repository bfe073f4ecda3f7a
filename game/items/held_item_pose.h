#pragma once
// The look of a use animation on a held item: while its animator plays the use state, the
// item is posed along a short curve (wind up, strike, return; or draw and release for a
// bow), so that the client, which draws the held item where its object is, shows the
// swing. The animator's clip times and events stay the game's clock; this only follows.

#include <glm/glm.hpp>

#include <string>

#include "engine/core/object.h"

namespace engine::animation {
class Animator;
}

namespace Keldara {

class HeldItemPose : public engine::Component {
 public:
  engine::animation::Animator* animator = nullptr;  // null: the one on this object
  std::string useState = "Use";
  glm::vec3 restPosition{0.0F};  // local, where the item rests in the hand
  glm::vec3 restRotation{0.0F};  // local Euler angles, degrees
  float windupAngle = 35;        // degrees the item is raised back before the blow
  float strikeAngle = 55;        // degrees past rest it comes down to
  float pullBack = 0;            // metres the item is drawn back (a bow's string)
  float strikeAt = 0.5F;         // share of the clip where the blow lands

  HeldItemPose();
  // The offset (pitch degrees, draw metres) at a share of the use clip.
  glm::vec2 OffsetAt(float normalizedTime) const;

 protected:
  void OnEnabled() override;
  void OnLateFrame() override;

 private:
  void Apply(const glm::vec2& offset);
};

}  // namespace Keldara
