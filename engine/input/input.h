#pragma once
// Named buttons and axes ("Jump", "Run", "Fire1", "Horizontal", "Mouse X", ...) fed by the
// keyboard and mouse, the on-screen touch controls or a script. A press is "down" for the
// frame that follows it; mouse movement is an axis for one frame.

#include <map>
#include <string>
#include <string_view>

#include "engine/core/engine.h"

namespace engine {

class Input {
 public:
  // Clears the one-frame state at the end of every frame of `engine`.
  explicit Input(Engine& engine);
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  void SetButton(std::string_view name, bool pressed);
  bool GetButton(std::string_view name) const;
  bool GetButtonDown(std::string_view name) const;  // pressed since the last frame ended
  bool GetButtonUp(std::string_view name) const;    // released since the last frame ended

  // A held axis in [-1, 1] (a stick, or keys held); stays until set again.
  void SetAxis(std::string_view name, float value);
  // Movement that counts for the current frame only (mouse or touch-pad deltas).
  void AddAxisDelta(std::string_view name, float delta);
  float GetAxis(std::string_view name) const;

  void ReleaseAll();
  void EndFrame();

 private:
  struct Button {
    bool held = false;
    bool down = false;
    bool up = false;
  };
  std::map<std::string, Button, std::less<>> buttons_;
  std::map<std::string, float, std::less<>> axes_;
  std::map<std::string, float, std::less<>> deltas_;
  Subscription endOfFrame_;
};

}  // namespace engine
