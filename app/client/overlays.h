#pragma once
// The client's own layers: the frame-time overlay, a marker under the pointing finger and a
// sheet of every sprite.

#include <glm/glm.hpp>

#include <map>

#include "app/client/client.h"

namespace Keldara::Client {

class FrameTimeOverlay final : public ClientLayer {
 public:
  void Draw(const LayerFrame& frame) override;
  bool visible = false;
};

// A faint circle under each pointer held down, so pointing with the mouse shows where the
// finger would be.
class PointerMarker final : public ClientLayer {
 public:
  bool OnPointer(const PointerEvent& event) override;
  void Draw(const LayerFrame& frame) override;

 private:
  std::map<int, glm::vec2> down_;
};

// Every sprite of sprites.json with its id, for checking the pictures.
class SpriteSheet final : public ClientLayer {
 public:
  void Draw(const LayerFrame& frame) override;
  bool visible = false;
};

}  // namespace Keldara::Client
