/*
 * Saves and restores one inventory through a framework saver made afresh for each call. When the
 * target inventory exists, text goes straight to it; otherwise the text waits in pending_, where
 * OnCreated picks it up and RecordData can return it unchanged.
 */
#include "game/inventory/my_inventory_saver.h"

#include "engine/core/engine.h"
#include "engine/inventory/inventory_saver.h"
#include "game/inventory/my_inventory.h"

namespace Keldara {

engine::inventory::Inventory* MyInventorySaver::Target() const {
  // An assigned component decides alone: if it yields null, this object's own inventory is not
  // tried.
  if (inventory) return inventory->GetInventory();
  return FindInventory(Object());
}

std::string MyInventorySaver::RecordData() const {
  engine::inventory::Inventory* target = Target();
  // Without an inventory the record that was read is kept as it came, so saving cannot
  // erase what the player had.
  if (!target) return pending_;
  return engine::inventory::InventorySaver(*target, GetEngine().GetLog(), Key()).RecordData();
}

void MyInventorySaver::ApplyData(std::string_view text) {
  if (text.empty()) return;
  if (engine::inventory::Inventory* target = Target()) {
    // A record applied now replaces one still waiting, so OnCreated cannot later restore the older
    // text over it.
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
