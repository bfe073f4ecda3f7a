/*
 * Turns an inventory layout from the scene into a live inventory, and finds inventories on
 * objects. The first GetInventory call that succeeds builds from the layout fields and keeps the
 * result, so changing those fields later does not alter it. Build finds the item register, makes
 * the main collection, adds the named ones in their listed order and sets the owner last. The Find
 * functions go through the object's inventory holder, so a mere lookup can trigger the build.
 */
#include "game/inventory/my_inventory.h"

#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "engine/inventory/inventory_component.h"
#include "engine/inventory/inventory_registry.h"
#include "game/framework/models_holder.h"

namespace Keldara {

namespace inv = engine::inventory;

void from_json(const nlohmann::json& j, InventorySlotConfig& c) {
  // The name is required and its absence throws; a missing category list reads as empty.
  j.at("name").get_to(c.name);
  c.categories = j.value("categories", std::vector<std::string>{});
}

void to_json(nlohmann::json& j, const InventorySlotConfig& c) {
  j = {{"name", c.name}, {"categories", c.categories}};
}

void from_json(const nlohmann::json& j, InventoryCollectionConfig& c) {
  j.at("name").get_to(c.name);
  c.maxStacks = j.contains("maxStacks") ? engine::ReadJsonNumber<int>(j["maxStacks"]) : 0;
  c.defaultMaxStackSize = j.contains("defaultMaxStackSize")
                              ? engine::ReadJsonNumber<int>(j["defaultMaxStackSize"])
                              : 99;
  c.slots = j.value("slots", std::vector<InventorySlotConfig>{});
}

void to_json(nlohmann::json& j, const InventoryCollectionConfig& c) {
  j = {{"name", c.name},
       {"maxStacks", c.maxStacks},
       {"defaultMaxStackSize", c.defaultMaxStackSize},
       {"slots", c.slots}};
}

// A failed build leaves the pointer null, so the next call tries again and succeeds once the
// register exists.
inv::Inventory* MyInventory::GetInventory() const {
  if (!inventory_) inventory_ = Build();
  return inventory_.get();
}

std::unique_ptr<inv::Inventory> MyInventory::Build() const {
  engine::Engine& engine = GetEngine();
  auto* registry = engine.GetServices().Find<inv::InventoryRegistry>();
  const std::string where = "Inventory \"" + inventoryName + "\" of \"" + Object().Path() + "\"";
  if (!registry) {
    // Each call retries the build, so the flag keeps the log to one error per component.
    if (!reported_) engine.GetLog().Error(where + " has no item register to be built from");
    reported_ = true;
    return nullptr;
  }
  auto inventory = std::make_unique<inv::Inventory>(
      *registry, inventoryName, inv::CollectionLimits{maxStacks, defaultMaxStackSize});
  for (const auto& config : collections) {
    const inv::CollectionLimits limits{config.maxStacks, config.defaultMaxStackSize};
    // The first collection to use a name keeps it: of two configs called "Bag", the second is
    // logged and skipped while the rest are still built.
    if (config.name.empty() || inventory->GetCollection(config.name)) {
      engine.GetLog().Error(where + ": the collection name \"" + config.name +
                            "\" is empty or taken; left out");
      continue;
    }
    if (config.slots.empty()) {
      inventory->AddCollection(config.name, limits);
      continue;
    }
    std::vector<inv::ItemSlot> slots;
    for (const auto& slotConfig : config.slots) {
      inv::ItemSlot slot{slotConfig.name, {}};
      for (const auto& name : slotConfig.categories) {
        const inv::ItemCategory* category = registry->FindCategory(name);
        if (!category) {
          engine.GetLog().Error(where + ", slot \"" + slotConfig.name + "\" of \"" + config.name +
                                "\": unknown item category \"" + name + "\"");
        }
        // An unknown category stays in the list as none: it must not widen the slot to
        // every item.
        slot.categories.push_back(category);
      }
      slots.push_back(std::move(slot));
    }
    inventory->AddSlotCollection(config.name, std::move(slots), limits);
  }
  inventory->SetObject(Object().Handle());
  return inventory;
}

inv::Inventory* FindInventory(const engine::GameObject& object) {
  const auto* holder = object.GetComponent<inv::InventoryHolder>();
  return holder ? holder->HeldInventory() : nullptr;
}

// The nearest inventory wins. A holder that returns null does not stop the climb.
inv::Inventory* FindInventoryInParent(const engine::GameObject& object) {
  for (const engine::GameObject* o = &object; o; o = o->Parent()) {
    if (inv::Inventory* inventory = FindInventory(*o)) return inventory;
  }
  return nullptr;
}

inv::Inventory* FindPlayerInventory() {
  engine::GameObject* player = ModelsHolder::Get(&ModelsHolder::playerGO);
  return player ? FindInventory(*player) : nullptr;
}

}  // namespace Keldara
