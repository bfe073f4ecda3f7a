#include "game/inventory/my_inventory_saver.h"

#include "engine/core/engine.h"
#include "engine/inventory/inventory_saver.h"
#include "game/framework/models_holder.h"
#include "game/inventory/my_inventory.h"
#include "game/inventory/world_pickup.h"

namespace Keldara {

engine::inventory::Inventory* MyInventorySaver::Target() const {
  if (inventory) return inventory->GetInventory();
  return FindInventory(Object());
}

std::string MyInventorySaver::RecordData() const {
  engine::inventory::Inventory* target = Target();
  // Without an inventory the record that was read is kept as it came, so saving cannot
  // erase what the player had.
  if (!target) return pending_;
  nlohmann::json record =
      engine::inventory::InventorySaver(*target, GetEngine().GetLog(), Key()).Record();
  const ModelsHolder* holder = ModelsHolder::Instance();
  if (holder && holder->playerGO == &Object()) AddDroppedItems(*target, record);
  return record.dump();
}

// What the player dropped goes into the record's main collection, as if carried: world
// objects are not saved, and a load must not lose it.
void MyInventorySaver::AddDroppedItems(const engine::inventory::Inventory& target,
                                       nlohmann::json& record) const {
  std::vector<nlohmann::json> dropped = DroppedStackRecords(Object().GetScene());
  if (dropped.empty()) return;
  for (auto& collection : record["collections"]) {
    if (collection.value("name", std::string()) != target.MainCollection().Name()) continue;
    for (auto& stack : dropped) collection["stacks"].push_back(std::move(stack));
    return;
  }
}

void MyInventorySaver::ApplyData(std::string_view text) {
  if (text.empty()) return;
  if (engine::inventory::Inventory* target = Target()) {
    pending_.clear();
    Restore(*target, text);
  } else {
    pending_ = std::string(text);
  }
}

void MyInventorySaver::OnCreated() {
  if (pending_.empty()) return;
  engine::inventory::Inventory* target = Target();
  if (!target) {
    GetEngine().GetLog().Error("Inventory record \"" + Key() +
                               "\" has no inventory to go to; it is kept for the next save");
    return;
  }
  const std::string text = std::exchange(pending_, {});
  Restore(*target, text);
}

void MyInventorySaver::Restore(engine::inventory::Inventory& target, std::string_view text) {
  engine::inventory::InventorySaver(target, GetEngine().GetLog(), Key()).ApplyData(text);
}

}  // namespace Keldara
