#pragma once
// What the loot window shows: the inventory of the container or body the player opened, and
// that object's loot settings. Opening one stores both and tells the window.

#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine::inventory {
class Inventory;
}

namespace Keldara {
class LootObjectSettings;
}

namespace Keldara::Models {

class LootViewModel : public engine::Component {
 public:
  engine::inventory::Inventory* LootInventory() const { return lootInventory_; }
  const LootObjectSettings* GetLootObjectSettings() const { return settings_; }

  void ShowLootView(engine::inventory::Inventory* inventory, const LootObjectSettings* settings) {
    lootInventory_ = inventory;
    settings_ = settings;
    OnShowLootView.Invoke();
  }

  engine::Event<> OnShowLootView;

 private:
  engine::inventory::Inventory* lootInventory_ = nullptr;
  const LootObjectSettings* settings_ = nullptr;
};

}  // namespace Keldara::Models
