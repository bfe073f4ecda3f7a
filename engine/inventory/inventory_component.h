#pragma once
// An inventory as a component of a scene object (the player, a chest, an enemy's body).

#include <string>

#include "engine/core/object.h"
#include "engine/inventory/inventory.h"

namespace engine::inventory {

// Whatever component of a scene object holds its inventory: the framework's own below, or
// one a game lays out itself. Interactors and pickups find inventories through this, so
// every kind of inventory component serves them.
class InventoryHolder : public Component {
 public:
  // Null when the inventory could not be built.
  virtual Inventory* HeldInventory() const = 0;
};

class InventoryComponent : public InventoryHolder {
 public:
  explicit InventoryComponent(InventoryRegistry& registry, std::string name = "Inventory",
                              CollectionLimits mainLimits = {})
      : inventory_(registry, std::move(name), mainLimits) {}

  Inventory& GetInventory() { return inventory_; }
  const Inventory& GetInventory() const { return inventory_; }
  Inventory* HeldInventory() const override { return &inventory_; }

 protected:
  void OnCreated() override { inventory_.SetObject(Object().Handle()); }

 private:
  mutable Inventory inventory_;  // handed out by HeldInventory as the holder's inventory
};

}  // namespace engine::inventory
