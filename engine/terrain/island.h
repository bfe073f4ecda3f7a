#pragma once
// The island: a height field shaped from a seed and a handful of parameters (noise, a
// radial falloff that sinks the borders into the sea, an inland lake) plus the static
// scenery scattered over it. Everything follows from the seed: the same parameters always
// give the same island.

#include <glm/glm.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/content/content_error.h"
#include "engine/terrain/height_field.h"
#include "engine/terrain/scatter.h"

namespace engine {

struct IslandNoise {
  int octaves = 5;
  float featureSize = 220;  // metres covered by one cell of the coarsest octave
  float lacunarity = 2;
  float persistence = 0.5F;
};

// Land fades into sea between `start` and `end`, measured from the centre as a share of half
// the island's size. `coastline` wobbles that distance by up to this share, so the shore is
// not a circle.
struct IslandFalloff {
  float start = 0.35F;
  float end = 0.7F;
  float coastline = 0.25F;
};

struct IslandLakeParams {
  float radius = 40;   // metres
  float depth = 6;     // metres below the lake's surface at its centre
  float altitude = 6;  // surface height above sea level
};

struct IslandWaterLook {
  glm::vec3 seaColor{0.18F, 0.5F, 0.66F};
  glm::vec3 lakeColor{0.23F, 0.56F, 0.63F};
  float alpha = 0.72F;
};

struct IslandParams {
  std::uint64_t seed = 1;
  float size = 800;      // metres per side
  int resolution = 257;  // samples per side
  float heightScale = 60;
  float seaLevel = 0;
  float seaDepth = 12;  // how far below sea level the borders lie
  IslandNoise noise;
  IslandFalloff falloff;
  std::optional<IslandLakeParams> lake = IslandLakeParams{};
  IslandWaterLook water;
  std::vector<ScatterRule> scatter;
};

struct Lake {
  glm::vec2 centre{0.0F};
  float radius = 0;
  float level = 0;  // height of the surface
};

struct Island {
  HeightField terrain;
  float seaLevel = 0;
  std::optional<Lake> lake;
  IslandWaterLook water;
  std::vector<ScatterInstance> scenery;

  // Whether (x, z) is sea or lake, or lies within `margin` metres of either (in height for
  // the sea, in distance from the lake's rim for the lake).
  bool IsWater(float x, float z, float margin = 0) const;
};

// Reads parameters from JSON text; `source` names the text in errors (usually its path).
// Throws engine::ContentError naming the file, the JSON path and what was expected.
IslandParams ParseIslandParams(const std::string& text, const std::string& source);
IslandParams LoadIslandParams(const std::filesystem::path& path);

// The terrain alone, with the lake carved in when one fits.
struct IslandShape {
  HeightField terrain;
  std::optional<Lake> lake;
};
IslandShape ShapeIsland(const IslandParams& params);

// Terrain, water and scenery.
Island GenerateIsland(const IslandParams& params);

}  // namespace engine
