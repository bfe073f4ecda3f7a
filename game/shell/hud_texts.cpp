/*
 * Fills two text widgets: the frame rate, refreshed at intervals of unscaled time, and the
 * version, written once at start.
 */
#include "game/shell/hud_texts.h"

#include <algorithm>
#include <string>

#include "engine/core/clock.h"
#include "engine/ui/graphics.h"

#ifndef KELDARA_VERSION
// Used only when the build does not define the macro itself.
#define KELDARA_VERSION "0.0.0"
#endif

namespace Keldara {

std::string_view ApplicationVersion() {
  return KELDARA_VERSION;
}

namespace Views {

int ShowFPS::FramesPerSecond(float seconds) {
  constexpr double kMaxShown = 100000;
  // The negated test also sends NaN to 0. Below, a frame of 0.02 seconds gives 50, and the cap
  // keeps the result within what an int can hold.
  if (!(seconds > 0)) return 0;
  return static_cast<int>(std::min(1.0 / static_cast<double>(seconds), kMaxShown));
}

void ShowFPS::OnFrame() {
  const engine::Time& time = GetTime();
  if (time.unscaledTime <= timer) return;
  // A frame without duration says nothing about the rate: wait for the next one.
  if (!(time.unscaledDeltaTime > 0)) return;
  if (fpsText) {
    fpsText->SetValue("FPS: " + std::to_string(FramesPerSecond(time.unscaledDeltaTime)));
  }
  // The timer holds the time after which the next refresh is due, counted from this one.
  timer = time.unscaledTime + hudRefreshRate;
}

void ShowVersion::OnStarted() {
  if (text) text->SetValue("Version: " + std::string(ApplicationVersion()));
}

}  // namespace Views

}  // namespace Keldara
