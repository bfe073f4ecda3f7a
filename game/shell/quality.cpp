/*
 * Turns the graphics preset in effect into display settings: a quality level, a frame rate and a
 * screen size scaled from the native one. Creation and restored save data both make sure the
 * native size is known before they apply the preset, because the scaling depends on it. A choice
 * made while playing goes through SetSelectedConfig, which stores the index, applies the preset
 * and then tells the listeners. The terrain component works apart from the model: when it starts,
 * it takes the display's quality level, looks it up in a fixed table and hands that row to the
 * display.
 */
#include "game/shell/quality.h"

#include <array>

#include "engine/core/engine.h"

namespace Keldara {

namespace {

engine::Display* FindDisplay(engine::Engine& engine) {
  return engine.GetServices().Find<engine::Display>();
}

}  // namespace

engine::ScreenSize PresetScreenSize(const QualityConfig& config, engine::ScreenSize native) {
  // The check on the native height also keeps the division below from dividing by zero.
  if (config.resolution <= 0 || native.height <= 0) return native;
  // One factor scales both sides, which keeps the device's aspect ratio. A preset of 540 on a 2341
  // x 1080 device gives 0.5, so the width 1170.5 is cut to 1170 and the height is 540.
  const float f = static_cast<float>(config.resolution) / static_cast<float>(native.height);
  return {static_cast<int>(f * static_cast<float>(native.width)),
          static_cast<int>(f * static_cast<float>(native.height))};
}

namespace Models {

const QualityConfig* QualityModel::SelectedConfig() const {
  const int index = EffectiveConfigIndex();
  return index < 0 ? nullptr : &qualityConfigs[static_cast<std::size_t>(index)];
}

int QualityModel::EffectiveConfigIndex() const {
  if (qualityConfigs.empty()) return -1;
  const int index = data_.selectedConfigIndex;
  // With three presets a stored 2 stays 2, while 3 or -1 falls back to 0. The stored value itself
  // is left as it is.
  return index <= 0 || index >= static_cast<int>(qualityConfigs.size()) ? 0 : index;
}

void QualityModel::SetSelectedConfig(const QualityConfig* config) {
  // The pointer must lie inside the vector's own storage, since the index is computed from its
  // distance to the first element. An equal copy held elsewhere is ignored.
  if (!config || qualityConfigs.empty() || config < qualityConfigs.data() ||
      config >= qualityConfigs.data() + qualityConfigs.size() || config == SelectedConfig()) {
    return;
  }
  data_.selectedConfigIndex = static_cast<int>(config - qualityConfigs.data());
  Apply(*config);
  OnChanged.Invoke();
}

void QualityModel::SelectConfigAt(int index) {
  if (index < 0 || index >= static_cast<int>(qualityConfigs.size())) {
    GetEngine().GetLog().Warning("There is no graphics preset " + std::to_string(index) +
                                 " (there are " + std::to_string(qualityConfigs.size()) + ")");
    return;
  }
  SetSelectedConfig(&qualityConfigs[static_cast<std::size_t>(index)]);
}

void QualityModel::ReadNativeSize() {
  // Sizes that are already positive are kept, so values set beforehand win over the display's and
  // a second call changes nothing.
  if (nativeWidth > 0 && nativeHeight > 0) return;
  if (engine::Display* display = FindDisplay(GetEngine())) {
    // The native size, not the current one: a preset already applied must not shrink the
    // next start's idea of the device.
    nativeWidth = display->NativeSize().width;
    nativeHeight = display->NativeSize().height;
  }
}

void QualityModel::OnCreated() {
  ReadNativeSize();
  if (const QualityConfig* config = SelectedConfig()) Apply(*config);
}

void QualityModel::OnDataApplied() {
  // Read here as well as in OnCreated, so the size is known whichever of the two runs first.
  ReadNativeSize();
  if (const QualityConfig* config = SelectedConfig()) Apply(*config);
  OnChanged.Invoke();
}

void QualityModel::Apply(const QualityConfig& config) {
  engine::Display* display = FindDisplay(GetEngine());
  if (!display) {
    GetEngine().GetLog().Error("There is no display to apply the graphics preset \"" +
                               config.nameKey + "\" to");
    return;
  }
  display->SetQualityLevel(config.qualityIndex, true);
  display->SetTargetFrameRate(config.targetFrameRate);
  const engine::ScreenSize size = PresetScreenSize(config, {nativeWidth, nativeHeight});
  display->SetResolution(size.width, size.height, true);
}

}  // namespace Models

bool TerrainQualitySettings::DetailOf(int qualityLevel, engine::TerrainDetail& out) {
  // Tree, billboard, cross-fade, full-detail trees, detail, pixel error, max LOD, base map.
  static constexpr std::array<engine::TerrainDetail, 6> kLevels = {{
      {250, 30, 5, 5, 30, 20, 1, 100},
      {500, 50, 10, 10, 40, 10, 1, 250},
      {650, 75, 25, 20, 60, 8, 0, 500},
      {800, 100, 40, 30, 75, 5, 0, 800},
      {1000, 150, 50, 50, 100, 5, 0, 1000},
      {2000, 250, 50, 100, 200, 5, 0, 1000},
  }};
  // The table covers levels 0 to 5. For any other level `out` is left untouched, so the caller
  // must check the result before using it.
  if (qualityLevel < 0 || qualityLevel >= static_cast<int>(kLevels.size())) return false;
  out = kLevels[static_cast<std::size_t>(qualityLevel)];
  return true;
}

void TerrainQualitySettings::OnStarted() {
  GetEngine().GetLog().Info("updating terrain quality");
  engine::Display* display = FindDisplay(GetEngine());
  if (!display) return;
  engine::TerrainDetail detail;
  if (DetailOf(display->QualityLevel(), detail)) display->SetTerrain(detail);
}

}  // namespace Keldara
