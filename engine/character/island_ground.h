#pragma once
// The island as ground to walk on: the terrain of content/world/island.json (the same seed
// and shape the client draws) as a height-field collider on this object; the sea and the
// lake as water volumes — trigger boxes tagged "Water" on the water layer, their tops at the
// water levels — for swimming and the water tests of the game; and the bounds of the world:
// a sea floor under the whole sea at the depth the island's borders sink to, and walls where
// the sea ends, so nothing swims out of the world or falls below it.
//
// The scattered scenery gets colliders where content/world/scenery_colliders.json gives its
// kind solid parts (trunks, rocks), one root object per placed thing ("tree-12"), posed as
// the client draws it.
//
// The generated island comes from the engine's `IslandCache` service when there is one
// (kept in the data directory and across restarts), and is generated here otherwise.
//
// The object should stay at the origin, unrotated: the island's coordinates are world ones.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/terrain/island.h"

namespace engine::character {

class IslandGround final : public Component {
 public:
  std::string islandFile = "world/island.json";  // under the content folder
  // Solid parts of the scenery kinds, under the content folder; empty: no scenery colliders.
  std::string sceneryCollidersFile = "world/scenery_colliders.json";
  int waterLayer = 4;
  std::string waterTag = "Water";
  float seaReach = 3;     // the sea, its floor and its walls span this many island sizes
  float skyHeight = 500;  // metres above sea level: the top of the walls and of the world

  // The terrain's height at (x, z), or nothing before the island is read (or off it).
  std::optional<float> GroundHeight(float x, float z) const;
  // What a falling thing lands on at (x, z): the terrain on the island, the sea floor off
  // it; nothing outside the world's walls or before the island is read.
  std::optional<float> FloorHeight(float x, float z) const;
  // The space inside the walls, from the sea floor up to the sky height; nothing before the
  // island is read.
  std::optional<physics::Aabb> WorldBounds() const;
  float SeaLevel() const { return seaLevel_; }
  bool HasTerrain() const { return island_ != nullptr; }
  int SceneryColliderCount() const { return sceneryColliders_; }
  // The scenery objects with colliders, in the island's scatter order, and their kinds (what
  // the game turns into resource nodes).
  struct SceneryObject {
    Ref<GameObject> object;
    std::string kind;
  };
  const std::vector<SceneryObject>& SceneryObjects() const { return sceneryObjects_; }

 protected:
  void OnCreated() override;

 private:
  std::shared_ptr<const Island> LoadIsland(const IslandParams& params);
  void AddWater(const std::string& name, const glm::vec3& centre, const glm::vec3& size);
  void AddBounds(const IslandParams& params);
  GameObject& SolidBox(GameObject& parent, const std::string& name, const glm::vec3& centre,
                       const glm::vec3& size);
  void AddScenery();

  std::shared_ptr<const Island> island_;
  float seaLevel_ = 0;
  float floorLevel_ = 0;
  float halfSpan_ = 0;
  int sceneryColliders_ = 0;
  std::vector<SceneryObject> sceneryObjects_;
};

}  // namespace engine::character
