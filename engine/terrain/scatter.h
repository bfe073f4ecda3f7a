#pragma once
// Static scenery placed by seed: each rule puts up to `count` things of one kind on ground
// that suits it (height band above the sea, gentle enough slope, away from water and from
// each other).

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/terrain/height_field.h"

namespace engine {

struct ScatterRule {
  std::string kind;
  int count = 0;
  float minHeight = 1;  // metres above sea level
  float maxHeight = 1e9F;
  float maxSlope = 30;  // degrees
  float spacing = 4;    // metres kept free around each one
  float minScale = 1;
  float maxScale = 1;
  // 0 spreads evenly; towards 1 the kind gathers in patches (forests, rock fields).
  float clustering = 0;
};

struct ScatterInstance {
  std::string kind;
  glm::vec3 position{0.0F};  // on the ground
  float yaw = 0;             // radians about +Y
  float scale = 1;
};

// Tells whether a spot is water (or too close to it) for scenery.
using WaterTest = std::function<bool(float x, float z)>;

// Places the rules in order, each avoiding everything placed before it. Gives up on a rule
// after a bounded number of tries, so a rule that asks for more than fits places fewer.
std::vector<ScatterInstance> Scatter(const HeightField& field, float seaLevel,
                                     const WaterTest& isWater,
                                     const std::vector<ScatterRule>& rules, std::uint64_t seed);

}  // namespace engine
