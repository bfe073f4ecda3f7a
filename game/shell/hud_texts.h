#pragma once
// Two small text widgets: the frame rate and the game's version.

#include <string_view>

#include "engine/core/object.h"

namespace engine::ui {
class Text;
}

namespace Keldara {

// The game's version as the build sets it ("0.1.0").
std::string_view ApplicationVersion();

namespace Views {

// Shows "FPS: N" from the real frame time, refreshed every `hudRefreshRate` real seconds.
class ShowFPS : public engine::Component {
 public:
  engine::ui::Text* fpsText = nullptr;
  float hudRefreshRate = 1;
  double timer = 0;

  ShowFPS() { ReceiveSteps(engine::kFrameStep); }
  // Frames per second of a frame that took `seconds`; 0 for a frame without duration, and
  // capped so that a tiny duration still gives a number.
  static int FramesPerSecond(float seconds);

 protected:
  void OnFrame() override;
};

// Shows "Version: " and the game's version when it starts.
class ShowVersion : public engine::Component {
 public:
  engine::ui::Text* text = nullptr;

 protected:
  void OnStarted() override;
};

}  // namespace Views

}  // namespace Keldara
