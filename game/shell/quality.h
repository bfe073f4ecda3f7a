#pragma once
// Graphics presets: the chosen preset is kept with the saved game and applied to the
// display (quality level, frame rate, screen size); the terrain's detail follows the
// quality level.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/event.h"
#include "engine/save/saved_component.h"
#include "engine/services/display.h"

namespace Keldara {

struct QualityConfig {
  std::string nameKey;  // the preset's name in "UI Table"
  int qualityIndex = 0;
  int resolution = 0;  // target screen height in pixels; 0 or less: native
  int targetFrameRate = 60;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(QualityConfig, nameKey, qualityIndex, resolution,
                                              targetFrameRate)
};

// The screen size a preset asks for on a device of the given native size: native when the
// preset asks for none (or the native height is unknown), else scaled to the preset's
// height, each side truncated to whole pixels.
engine::ScreenSize PresetScreenSize(const QualityConfig& config, engine::ScreenSize native);

namespace Models {

struct QualityData {
  int selectedConfigIndex = 1;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(QualityData, selectedConfigIndex)
};

class QualityModel : public engine::SavedComponentOf<QualityData> {
 public:
  std::vector<QualityConfig> qualityConfigs;  // in dropdown order
  // The device's native resolution; 0 takes the display's when the model is created.
  int nativeWidth = 0;
  int nativeHeight = 0;

  // Raised after a preset was applied by choice or restore.
  engine::Event<> OnChanged;

  // The preset at the stored index; the first preset when the index is not greater than 0
  // or not below the number of presets; null when there are none.
  const QualityConfig* SelectedConfig() const;
  // Ignored unless `config` is one of `qualityConfigs` other than the selected one;
  // otherwise stores its index, applies it and raises OnChanged.
  void SetSelectedConfig(const QualityConfig* config);
  int SelectedConfigIndex() const { return data_.selectedConfigIndex; }
  // The index of the preset in effect (what the settings popup shows), or -1 without any.
  int EffectiveConfigIndex() const;
  // Chooses the preset at `index` (the console's form); an index without a preset is
  // reported and ignored.
  void SelectConfigAt(int index);

 protected:
  void OnCreated() override;
  void OnDataApplied() override;

 private:
  void ReadNativeSize();
  void Apply(const QualityConfig& config);
};

}  // namespace Models

// Sets the terrain's detail from the display's quality level once it starts.
class TerrainQualitySettings : public engine::Component {
 public:
  // The detail of a quality level; false for a level the table lacks (nothing changes).
  static bool DetailOf(int qualityLevel, engine::TerrainDetail& out);

 protected:
  void OnStarted() override;
};

}  // namespace Keldara
