/*
 * Takes a requested sensitivity, refuses NaN and infinity, and stores the rest clamped to the
 * range.
 */
#include "game/shell/controls_model.h"

#include <algorithm>
#include <cmath>

#include "engine/core/format.h"

namespace Keldara::Models {

void ControlsModel::SetSensitivity(float value) {
  engine::Log& log = GetEngine().GetLog();
  log.Info("Set sensivity:" + engine::ShortestFloat(value));
  if (!std::isfinite(value)) {
    log.Warning("A sensitivity that is not a number is ignored");
    return;
  }
  // std::clamp needs its low end not to exceed its high end. With ends written as 80 and 20, a
  // request for 100 is stored as 80.
  const float low = std::min(minSensitivity, maxSensitivity);
  const float high = std::max(minSensitivity, maxSensitivity);
  data_.sensitivity = std::clamp(value, low, high);
}

}  // namespace Keldara::Models
