#pragma once
// What the client draws for a scene object: a low-poly model of a kind ("tree", "rock",
// "chest", ...) whose shape and colours come from content. The data part is a plain value
// so a renderer can copy it out of the scene.

#include <glm/glm.hpp>

#include <string>

#include "engine/core/component_list.h"
#include "engine/core/object.h"

namespace engine {

struct VisualData {
  std::string kind;
  float scale = 1;  // on top of the object's transform
  // Drawn with a highlight of outline colour `outlineColor` (an index into the content's
  // outline palette), for what the player aims at.
  bool outlined = false;
  int outlineColor = 0;
  // Drawn in the view's own space on top of the world (the held item): its transform is
  // taken relative to the camera object it hangs below, or as camera space when there is
  // none.
  bool firstPerson = false;
  // What game code animates on top of the transform (a creature's bob, swing and fall, a
  // flash), all in the object's own axes (its front is -Z, the engine's forward): a shift, a
  // roll about its forward axis in degrees (positive tips its top toward its left, -X), a
  // pitch about its side axis in degrees (positive dips its front down), and a colour the
  // look is blended toward by `tint.a` (0: none). The roll and pitch turn about the object's
  // origin, its feet; the roll is applied outside the pitch.
  glm::vec3 offset{0.0F};
  float tiltDegrees = 0;
  float pitchDegrees = 0;
  glm::vec4 tint{1.0F, 1.0F, 1.0F, 0.0F};
};

class Visual : public Component, public VisualData {
 public:
  Visual() = default;
  explicit Visual(VisualData data) : VisualData(std::move(data)) {}
  ~Visual() override;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  ListEntry<Visual> entry_;  // in the engine's list while enabled
};

}  // namespace engine
