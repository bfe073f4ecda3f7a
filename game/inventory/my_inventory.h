#pragma once
// The inventory component of a scene object (the player, a chest, an enemy's body), laid
// out by the scene: the main collection "Default" and further named collections, ordinary
// or made of slots that take given item categories.
//
// The inventory is built on first use from the item register among the engine's services,
// so a saver can restore into it before the scene's components are created.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/object.h"
#include "engine/inventory/inventory.h"
#include "engine/inventory/inventory_component.h"

namespace Keldara {

struct InventorySlotConfig {
  std::string name;
  std::vector<std::string> categories;  // none: the slot takes any item
};
void from_json(const nlohmann::json& j, InventorySlotConfig& c);
void to_json(nlohmann::json& j, const InventorySlotConfig& c);

struct InventoryCollectionConfig {
  std::string name;
  int maxStacks = 0;  // 0: no limit
  int defaultMaxStackSize = 99;
  std::vector<InventorySlotConfig> slots;  // any: an item-slot collection
};
void from_json(const nlohmann::json& j, InventoryCollectionConfig& c);
void to_json(nlohmann::json& j, const InventoryCollectionConfig& c);

class MyInventory : public engine::inventory::InventoryHolder {
 public:
  std::string inventoryName = "Inventory";
  // Limits of the main collection.
  int maxStacks = 0;
  int defaultMaxStackSize = 99;
  std::vector<InventoryCollectionConfig> collections;

  // Null (after one logged error) when there is no item register to build it from.
  engine::inventory::Inventory* GetInventory() const;
  engine::inventory::Inventory* HeldInventory() const override { return GetInventory(); }

 protected:
  void OnCreated() override { GetInventory(); }

 private:
  std::unique_ptr<engine::inventory::Inventory> Build() const;

  mutable std::unique_ptr<engine::inventory::Inventory> inventory_;
  mutable bool reported_ = false;
};

// The inventory on the object: that of its inventory holder (ours or the framework's).
engine::inventory::Inventory* FindInventory(const engine::GameObject& object);
// The same, looking at the object and then its parents.
engine::inventory::Inventory* FindInventoryInParent(const engine::GameObject& object);
// The inventory of the player object of the model registry, or null.
engine::inventory::Inventory* FindPlayerInventory();

}  // namespace Keldara
