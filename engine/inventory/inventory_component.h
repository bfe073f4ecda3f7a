#pragma once
// An inventory as a component of a scene object (the player, a chest, an enemy's body).

#include <string>

#include "engine/core/object.h"
#include "engine/inventory/inventory.h"

namespace engine::inventory {

class InventoryComponent : public Component {
 public:
  explicit InventoryComponent(InventoryRegistry& registry, std::string name = "Inventory",
                              CollectionLimits mainLimits = {})
      : inventory_(registry, std::move(name), mainLimits) {}

  Inventory& GetInventory() { return inventory_; }
  const Inventory& GetInventory() const { return inventory_; }

 protected:
  void OnCreated() override { inventory_.SetObject(Object().Handle()); }

 private:
  Inventory inventory_;
};

}  // namespace engine::inventory
