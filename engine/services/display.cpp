/*
 * Holds the requested screen and renderer settings, bringing sizes, quality level and frame rate
 * into range before storing them. The setters end in Changed, even when the value stays the same.
 */
#include "engine/services/display.h"

#include <algorithm>

namespace engine {

namespace {
ScreenSize AtLeastOnePixel(ScreenSize size) {
  return {std::max(size.width, 1), std::max(size.height, 1)};
}
}  // namespace

Display::Display(ScreenSize native) : native_(AtLeastOnePixel(native)), requested_(native_) {}

// The requested size stays as it was; only the constructor copies it from the native size.
void Display::SetNativeSize(ScreenSize size) {
  native_ = AtLeastOnePixel(size);
  Changed();
}

void Display::SetQualityLevel(int level, bool applyExpensiveChanges) {
  qualityLevel_ = std::clamp(level, 0, kQualityLevels - 1);
  expensiveChanges_ = applyExpensiveChanges;
  Changed();
}

void Display::SetTargetFrameRate(int framesPerSecond) {
  targetFrameRate_ = framesPerSecond > 0 ? framesPerSecond : kPlatformFrameRate;
  Changed();
}

void Display::SetResolution(int width, int height, bool fullScreen) {
  requested_ = AtLeastOnePixel({width, height});
  fullScreen_ = fullScreen;
  Changed();
}

void Display::SetTerrain(const TerrainDetail& detail) {
  terrain_ = detail;
  Changed();
}

void Display::Changed() {
  // Counted before the event, so handlers already see the new revision.
  ++revision_;
  onChanged_.Invoke();
}

}  // namespace engine
