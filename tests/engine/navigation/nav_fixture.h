#pragma once
// A small navigation world: 40 m of flat ground, a walled room of 20 m with a 3 m gap in its
// north wall, and a sealed box that nothing can walk into.
//
//   z = -20 +----------------------------+
//           |        outside             |
//   z = -10 |    +------  ------+        |   gap: x in [-1.5, 1.5]
//           |    |    room      |        |
//   z = +10 |    +--------------+  [box] |   sealed box: x, z in [12, 18]
//   z = +20 +----------------------------+

#include <glm/glm.hpp>

#include "engine/navigation/nav_geometry.h"
#include "engine/terrain/height_field.h"

namespace navigation_test {

using engine::navigation::NavBox;
using engine::navigation::NavBuildSettings;
using engine::navigation::NavGeometry;

inline constexpr float kWallHeight = 2.5F;
inline constexpr float kWallThickness = 0.5F;
inline const glm::vec3 kInRoom{0, 0, 0};
inline const glm::vec3 kOutside{0, 0, -16};
inline const glm::vec3 kInSealedBox{15, 0, 15};

inline NavBuildSettings FixtureSettings() {
  NavBuildSettings s;
  s.cellSize = 0.2F;
  s.cellHeight = 0.1F;
  s.agentRadius = 0.4F;
  s.tileSize = 32;  // 6.4 m tiles, 7 x 7 of them
  s.regionMinSize = 1;
  return s;
}

// A wall along X or Z between two points of its centre line, standing on the ground.
inline void Wall(NavGeometry& g, glm::vec2 from, glm::vec2 to) {
  const glm::vec2 mid = (from + to) * 0.5F;
  const glm::vec2 span = glm::abs(to - from) + glm::vec2(kWallThickness);
  g.AddBox({mid.x, kWallHeight / 2, mid.y}, {span.x, kWallHeight, span.y});
}

inline NavGeometry FixtureGeometry() {
  NavGeometry g;
  g.SetTerrain(engine::HeightField::Square(41, 40));
  // The room, its gap in the north wall.
  Wall(g, {-10, -10}, {-1.5F - kWallThickness / 2, -10});
  Wall(g, {1.5F + kWallThickness / 2, -10}, {10, -10});
  Wall(g, {-10, 10}, {10, 10});
  Wall(g, {-10, -10}, {-10, 10});
  Wall(g, {10, -10}, {10, 10});
  // The sealed box.
  Wall(g, {12, 12}, {18, 12});
  Wall(g, {12, 18}, {18, 18});
  Wall(g, {12, 12}, {12, 18});
  Wall(g, {18, 12}, {18, 18});
  return g;
}

}  // namespace navigation_test
