#pragma once
// Items lying in the world for the player to take: what a pickup object needs besides the
// framework's pickup (content to start with, a body the aim can hit). What the player drops
// is a world object (a `PickupBag`), saved with its item and place.

#include <string>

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
};

// Readies a pickup object just made from a template or in code: fills its pickup from the
// WorldPickup's definition when it is empty and gives it a sphere collider when it has no
// collider. False (after logging) when the object has no ItemPickup or names an unknown
// definition.
bool PreparePickupObject(engine::GameObject& object);

void RegisterWorldPickupTypes(engine::TypeRegistry& types);

}  // namespace Keldara
