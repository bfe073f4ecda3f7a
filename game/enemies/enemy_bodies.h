#pragma once
// The bodies that still hold loot, kept with the game: a kill the player has not looted yet
// is lying where it fell, with the same items, after a save and a restart. Each body is
// taken from the enemies' pool again, dead, and lies its full time once more.
//
//   {"bodies": [{"kind": "Wolf", "position": {"x", "y", "z"}, "rotation": {"x", "y", "z"},
//                "inventory": {... the inventory's own record ...}}]}
//
// A body whose kind no longer builds is reported and dropped; bodies emptied before the
// save are not kept.

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/object.h"
#include "engine/save/saved_component.h"
#include "game/world/world_objects_controller.h"

namespace Keldara {

class EnemyPool;

struct EnemyBodySaveData {
  std::string kind;
  Vec3Data position;
  Vec3Data rotation;  // Euler angles in degrees
  nlohmann::json inventory;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(EnemyBodySaveData, kind, position, rotation,
                                              inventory)
};

struct EnemyBodiesData {
  std::vector<EnemyBodySaveData> bodies;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(EnemyBodiesData, bodies)
};

// On the pool's object (or anywhere: it finds the pool as a service).
class EnemyBodiesSaver : public engine::SavedComponentOf<EnemyBodiesData> {
 public:
  // Bodies are taken from the pool: every component must be up first.
  bool AppliesAfterEnable() const override { return true; }
  std::string RecordData() const override;

  int Restored() const { return static_cast<int>(restored_.size()); }

 protected:
  void OnDataApplied() override;

 private:
  EnemyPool* Pool() const;
  void PutBack();
  bool Restore(EnemyPool& pool, const EnemyBodySaveData& body);

  // What the last record brought back: given back before another record is applied, so a
  // second apply never doubles the bodies.
  std::vector<engine::Ref<engine::GameObject>> restored_;
};

}  // namespace Keldara
