#pragma once
// Light and air of the scene: the sky's colours, the sun and moon, stars, fog and ambient
// light. The day-night cycle writes these; the client only draws them.

#include <glm/glm.hpp>

#include "engine/core/component_list.h"
#include "engine/core/object.h"

namespace engine {

struct Sky {
  // Unit direction from the ground towards the sun; the sun lights the world while it is
  // above the horizon.
  glm::vec3 sunDirection{0.52F, 0.77F, -0.37F};
  glm::vec3 sunColor{1.0F, 0.96F, 0.88F};
  float sunIntensity = 1;
  // Light from every direction, tinting the shaded sides.
  glm::vec3 ambientColor{0.62F, 0.72F, 0.86F};
  float ambientIntensity = 0.55F;
  // Exponential fog: visibility = exp(-density * distance).
  bool fogEnabled = true;
  glm::vec3 fogColor{0.72F, 0.82F, 0.92F};
  float fogDensity = 0.0011F;
  // The sky dome from straight up to the horizon, and below the horizon.
  glm::vec3 zenithColor{0.25F, 0.5F, 0.86F};
  glm::vec3 horizonColor{0.72F, 0.84F, 0.95F};
  glm::vec3 groundColor{0.3F, 0.42F, 0.5F};
  // Haze: 1 is a clear day, towards 0 the sky pales into the horizon colour, above 1 the
  // zenith colour reaches further down.
  float atmosphereThickness = 1;
  bool moonVisible = false;
  glm::vec3 moonDirection{-0.52F, -0.77F, 0.37F};
  float starsIntensity = 0;  // 0 none, 1 a full star field

  // The fixed look used while nothing drives the time of day.
  static Sky Midday() { return {}; }
};

class SkySettings : public Component, public Sky {
 public:
  SkySettings() = default;
  explicit SkySettings(const Sky& sky) : Sky(sky) {}
  ~SkySettings() override;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  ListEntry<SkySettings> entry_;  // in the engine's list while enabled
};

}  // namespace engine
