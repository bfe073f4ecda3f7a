#pragma once
// Items lying in the world for the player to take: what a pickup object needs besides the
// framework's pickup (content to start with, a body the aim can hit), and the record side of
// items the player dropped.
//
// World objects are not saved yet, so an item the player dropped would be gone after a
// load. The player's inventory record therefore counts what the player dropped and has not
// picked up again as carried: the game keeps the item on the ground, the slot keeps it in
// the inventory.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/object.h"
#include "engine/core/type_registry.h"

namespace engine::inventory {
class Inventory;
class ItemPickup;
}  // namespace engine::inventory

namespace Keldara {

class WorldPickup : public engine::Component {
 public:
  // What a placed pickup holds when it comes into the world (empty: what it is given).
  std::string definition;
  int amount = 1;
  // The sphere the aim hits when the object has no collider of its own.
  float radius = 0.35F;
  // Set on what the player dropped: the player's record counts it as carried.
  bool droppedByPlayer = false;
};

// Readies a pickup object just made from a template or in code: fills its pickup from the
// WorldPickup's definition when it is empty and gives it a sphere collider when it has no
// collider. False (after logging) when the object has no ItemPickup or names an unknown
// definition.
bool PreparePickupObject(engine::GameObject& object);

// The stacks of what the player dropped in `scene` and has not taken back, as inventory
// record stacks (no index: they go wherever there is room).
std::vector<nlohmann::json> DroppedStackRecords(const engine::Scene& scene);

void RegisterWorldPickupTypes(engine::TypeRegistry& types);

}  // namespace Keldara
