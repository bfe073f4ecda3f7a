#pragma once
// What the game asks of the screen and the renderer: the quality level, the target frame
// rate, the requested screen size and full-screen flag, and the terrain's detail settings.
// The game writes them (the graphics presets); the client reads them and reports the
// device's native screen size. Headless runs keep the values and draw nothing.

#include <cstdint>

#include "engine/core/event.h"

namespace engine {

struct ScreenSize {
  int width = 0;
  int height = 0;
  bool operator==(const ScreenSize&) const = default;
};

// Draw distances and levels of detail of the terrain (distances in metres).
struct TerrainDetail {
  float treeDistance = 500;
  float billboardDistance = 50;
  float crossFadeLength = 10;
  int fullDetailTreeCount = 10;
  float detailDistance = 40;
  float heightmapPixelError = 10;
  int heightmapMaxLod = 1;
  float basemapDistance = 250;
  bool operator==(const TerrainDetail&) const = default;
};

class Display {
 public:
  // Quality levels run from 0 (the lowest) to kQualityLevels - 1.
  static constexpr int kQualityLevels = 6;
  static constexpr int kDefaultQualityLevel = 2;
  // The platform's own frame rate (no cap).
  static constexpr int kPlatformFrameRate = -1;

  explicit Display(ScreenSize native = {1920, 1080});

  // The device's screen as the client reports it; the requested size starts as this.
  ScreenSize NativeSize() const { return native_; }
  void SetNativeSize(ScreenSize size);

  int QualityLevel() const { return qualityLevel_; }
  // Clamped to the levels there are. `applyExpensiveChanges` lets the renderer rebuild what
  // is costly to change (shadow maps, anti-aliasing buffers) at once.
  void SetQualityLevel(int level, bool applyExpensiveChanges = true);
  bool ExpensiveChangesApplied() const { return expensiveChanges_; }

  int TargetFrameRate() const { return targetFrameRate_; }
  // Frames per second; zero or less means the platform's own rate.
  void SetTargetFrameRate(int framesPerSecond);

  ScreenSize RequestedSize() const { return requested_; }
  bool FullScreen() const { return fullScreen_; }
  // Sizes below one pixel are raised to one.
  void SetResolution(int width, int height, bool fullScreen);

  const TerrainDetail& Terrain() const { return terrain_; }
  void SetTerrain(const TerrainDetail& detail);

  // Raised after any value changed; `Revision` counts the changes, for a client that polls.
  Event<>& OnChanged() { return onChanged_; }
  std::uint64_t Revision() const { return revision_; }

 private:
  void Changed();

  ScreenSize native_;
  ScreenSize requested_;
  bool fullScreen_ = true;
  int qualityLevel_ = kDefaultQualityLevel;
  bool expensiveChanges_ = false;
  int targetFrameRate_ = kPlatformFrameRate;
  TerrainDetail terrain_;
  std::uint64_t revision_ = 0;
  Event<> onChanged_;
};

}  // namespace engine
