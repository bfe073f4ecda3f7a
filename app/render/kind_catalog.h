#pragma once
// The looks of world objects by kind, read from content/world/kinds.json: each kind is a
// handful of simple shapes with their colours, plus the terrain's colours and the outline
// palette.
//
// A look is authored in its object's own space: Y up, and its front (a creature's head, an
// arrow's tip) toward -Z, the engine's forward (`Transform::Forward`), which walking agents,
// attacks facing their target and flying projectiles turn toward. Objects that stand still
// (trees, chests, buildings) keep whatever placement their colliders expect.

#include <glm/glm.hpp>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/content_fields.h"

namespace Keldara::Render {

enum class Shape { kBox, kCylinder, kCone, kSphere, kWedge };

// One shape of a kind's model, in metres at scale 1.
struct ShapePart {
  Shape shape = Shape::kBox;
  glm::vec3 size{1.0F};    // full extents along X, Y, Z before rotation
  glm::vec3 at{0.0F};      // centre of the shape
  glm::vec3 rotate{0.0F};  // Euler angles in degrees, applied X, then Y, then Z
  glm::vec4 color{1.0F};
  int sides = 8;      // cylinders and cones
  int detail = 1;     // sphere subdivisions
  float jitter = 0;   // corners moved by up to this share of the size (rocks)
  bool glow = false;  // unlit: keeps its colour in the dark (magic, embers)
};

struct KindRecipe {
  std::string name;
  std::vector<ShapePart> parts;
};

struct TerrainPalette {
  glm::vec3 deep{0.25F, 0.4F, 0.45F};  // the sea floor far down, as the water tints it
  glm::vec3 seabed{0.72F, 0.66F, 0.48F};
  glm::vec3 sand{0.85F, 0.78F, 0.56F};
  glm::vec3 grass{0.42F, 0.64F, 0.27F};
  glm::vec3 meadow{0.53F, 0.69F, 0.31F};
  glm::vec3 rock{0.52F, 0.49F, 0.45F};
  glm::vec3 snow{0.95F, 0.96F, 0.97F};
};

class KindCatalog {
 public:
  static KindCatalog Parse(const nlohmann::json& doc, const std::string& source);
  static KindCatalog Load(const std::filesystem::path& path);

  const KindRecipe* Find(std::string_view kind) const;
  const std::map<std::string, KindRecipe, std::less<>>& Kinds() const { return kinds_; }
  const TerrainPalette& Terrain() const { return terrain_; }
  // The outline colour of a palette index; indices outside the palette take the first.
  glm::vec3 OutlineColor(int index) const;

 private:
  std::map<std::string, KindRecipe, std::less<>> kinds_;
  TerrainPalette terrain_;
  std::vector<glm::vec3> outlineColors_{glm::vec3(1.0F)};
};

}  // namespace Keldara::Render
