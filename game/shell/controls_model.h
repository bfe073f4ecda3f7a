#pragma once
// The touch-look sensitivity, kept with the saved game within the range the scene sets.

#include <nlohmann/json.hpp>

#include "engine/save/saved_component.h"

namespace Keldara::Models {

struct ControlsData {
  float sensitivity = 100;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(ControlsData, sensitivity)
};

class ControlsModel : public engine::SavedComponentOf<ControlsData> {
 public:
  // The scene sets the real range.
  float minSensitivity = 20;
  float maxSensitivity = 20;

  float Sensitivity() const { return data_.sensitivity; }
  // Logs the value asked for and stores it clamped into the range; a range written the
  // wrong way round is read between its two ends. A value that is not a number is
  // refused (it could not be saved).
  void SetSensitivity(float value);
  float MinSensitivity() const { return minSensitivity; }
  float MaxSensitivity() const { return maxSensitivity; }
};

}  // namespace Keldara::Models
