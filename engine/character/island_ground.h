#pragma once
// The island as ground to walk on: the terrain of content/world/island.json (the same seed
// and shape the client draws) as a height-field collider on this object, and the sea and the
// lake as water volumes — trigger boxes tagged "Water" on the water layer, their tops at the
// water levels — for swimming and the water tests of the game.
//
// The object should stay at the origin, unrotated: the island's coordinates are world ones.

#include <memory>
#include <optional>
#include <string>

#include "engine/core/object.h"
#include "engine/terrain/height_field.h"

namespace engine::character {

class IslandGround final : public Component {
 public:
  std::string islandFile = "world/island.json";  // under the content folder
  int waterLayer = 4;
  std::string waterTag = "Water";
  float seaReach = 3;  // the sea box spans this many island sizes

  // The terrain's height at (x, z), or nothing before the island is read (or off it).
  std::optional<float> GroundHeight(float x, float z) const;
  float SeaLevel() const { return seaLevel_; }
  bool HasTerrain() const { return terrain_ != nullptr; }

 protected:
  void OnCreated() override;

 private:
  void AddWater(const std::string& name, const glm::vec3& centre, const glm::vec3& size);

  std::shared_ptr<const HeightField> terrain_;
  float seaLevel_ = 0;
};

}  // namespace engine::character
