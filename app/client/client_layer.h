#pragma once
// What the client draws over the 3D view, and how pointers reach it: the interface model,
// the frame-time overlay and the finger marker are layers.

#include <glm/glm.hpp>

#include "app/render/renderer.h"
#include "app/render/sprite_textures.h"

struct ImDrawList;

namespace Keldara::Client {

// A pointer on the interface: the mouse (id 0) or a finger (id 1 and up).
struct PointerEvent {
  enum class Phase { kDown, kMove, kUp, kScroll, kCancel };
  Phase phase = Phase::kDown;
  int pointer = 0;
  glm::vec2 position{0.0F};  // window coordinates, from the top left
  glm::vec2 scroll{0.0F};    // kScroll only: wheel notches, y > 0 away from the user
};

// Times of one frame, in milliseconds, averaged over the last half second.
struct FrameTiming {
  double frame = 0;
  double update = 0;   // events, input and the engine step
  double draw = 0;     // gathering the scene, the 3D view and the layers
  double ui = 0;       // of the draw: the interface model's draw lists into ImGui
  double present = 0;  // the swap, and with it the rest of the rendering
  Render::FrameStats scene;
  int uiItems = 0;  // the interface model's draw items in the last frame
};

struct LayerFrame {
  ImDrawList* drawList = nullptr;
  glm::vec2 screenSize{0.0F};  // window coordinates
  Render::SpriteTextures* sprites = nullptr;
  const FrameTiming* timing = nullptr;
};

// Something drawn over the 3D view that may take pointer events.
class ClientLayer {
 public:
  virtual ~ClientLayer() = default;
  // At the start of each frame, before its events.
  virtual void BeginFrame(const glm::vec2& /*screenSize*/) {}
  // True when the layer used the event; layers under it then do not see it.
  virtual bool OnPointer(const PointerEvent& /*event*/) { return false; }
  // Whether a press at this point would be the layer's (so a click there is not meant for
  // the world).
  virtual bool Covers(const glm::vec2& /*position*/) { return false; }
  virtual void Draw(const LayerFrame& frame) = 0;
};

}  // namespace Keldara::Client
