#pragma once
// The ground and water surfaces of the world.

#include <glm/glm.hpp>

#include <memory>

#include "engine/core/component_list.h"
#include "engine/core/object.h"
#include "engine/terrain/height_field.h"

namespace engine {

// Ground drawn from a height field, placed at its object's position (rotation and scale are
// not applied: the field is already in metres). Colours come from content; these heights
// and the slope pick between them.
struct TerrainLook {
  std::shared_ptr<const HeightField> heightField;
  float shoreHeight = 1.5F;  // sand below this height
  float rockSlope = 38;      // bare rock on slopes steeper than this, in degrees
  float snowHeight = 1e9F;   // snow above this height
};

class TerrainVisual : public Component, public TerrainLook {
 public:
  TerrainVisual() = default;
  explicit TerrainVisual(TerrainLook look) : TerrainLook(std::move(look)) {}
  ~TerrainVisual() override;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  ListEntry<TerrainVisual> entry_;  // in the engine's list while enabled
};

// A see-through water surface centred on its object's x and z, at height `level`.
struct WaterLook {
  float level = 0;
  glm::vec3 color{0.18F, 0.5F, 0.66F};
  float alpha = 0.7F;
  glm::vec2 size{100.0F};  // metres along X and Z; the diameter when round
  bool round = false;
};

class WaterVisual : public Component, public WaterLook {
 public:
  WaterVisual() = default;
  explicit WaterVisual(const WaterLook& look) : WaterLook(look) {}
  ~WaterVisual() override;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  ListEntry<WaterVisual> entry_;  // in the engine's list while enabled
};

}  // namespace engine
