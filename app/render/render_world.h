#pragma once
// Everything one frame draws, as plain data. The client fills it from the engine's scene
// (objects with Visual, Camera, SkySettings, TerrainVisual and WaterVisual components) and
// the renderer draws it without knowing where it came from.

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/terrain/height_field.h"
#include "engine/visual/camera.h"
#include "engine/visual/sky.h"
#include "engine/visual/surfaces.h"

namespace engine {
class Scene;
}

namespace Keldara::Render {

struct RenderView {
  glm::vec3 position{0.0F};
  glm::mat3 rotation{1.0F};  // columns: right, up, back (the view looks along -Z)
  engine::CameraLens lens;
};

struct RenderObject {
  std::string kind;
  glm::mat4 transform{1.0F};  // world space; camera space for first-person objects
  bool outlined = false;
  int outlineColor = 0;
  glm::vec4 tint{1.0F, 1.0F, 1.0F, 0.0F};  // blended toward by its alpha
};

struct RenderTerrain {
  engine::TerrainLook look;
  glm::vec3 offset{0.0F};
};

struct RenderWater {
  engine::WaterLook look;
  glm::vec2 centre{0.0F};  // x and z
};

struct RenderWorld {
  bool hasCamera = false;  // false: the scene has no active camera and the caller picks a view
  RenderView view;
  bool hasSky = false;  // false: no sky settings in the scene; the fixed midday look
  engine::Sky sky = engine::Sky::Midday();
  std::vector<RenderTerrain> terrains;
  std::vector<RenderWater> waters;
  std::vector<RenderObject> objects;
  std::vector<RenderObject> firstPerson;  // drawn over the world, in camera space
  double time = 0;                        // seconds, for moving water

  void Clear();
};

// Adds what the scene's active objects show. The view and sky come from the first active
// camera and sky settings found (the scenes are searched in the order given).
void GatherScene(const engine::Scene& scene, RenderWorld& out);

}  // namespace Keldara::Render
