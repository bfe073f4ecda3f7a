#pragma once
// What the loot window shows: the inventory of the container or body the player opened, and
// that object's loot settings. Opening one stores both and tells the window.

#include <string>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/inventory/inventory.h"
#include "game/inventory/loot_object_settings.h"

namespace Keldara::Models {

class LootViewModel : public engine::Component {
 public:
  // None once the inventory's object is gone (a looted body taken away).
  engine::inventory::Inventory* LootInventory() const {
    return onObject_ && !owner_ ? nullptr : lootInventory_;
  }
  const LootObjectSettings* GetLootObjectSettings() const { return settings_.Get(); }
  // The path of the object whose inventory was last shown (empty: none, or it has gone).
  std::string LootObjectPath() const {
    const engine::GameObject* owner = owner_.Get();
    return owner ? owner->Path() : std::string();
  }

  void ShowLootView(engine::inventory::Inventory* inventory, LootObjectSettings* settings) {
    lootInventory_ = inventory;
    engine::GameObject* owner = inventory ? inventory->Object() : nullptr;
    owner_ = owner ? owner->Handle() : engine::Ref<engine::GameObject>();
    onObject_ = owner != nullptr;
    settings_ =
        settings ? settings->Handle<LootObjectSettings>() : engine::Ref<LootObjectSettings>();
    OnShowLootView.Invoke();
  }

  engine::Event<> OnShowLootView;

 private:
  engine::inventory::Inventory* lootInventory_ = nullptr;
  engine::Ref<engine::GameObject> owner_;
  bool onObject_ = false;
  engine::Ref<LootObjectSettings> settings_;
};

}  // namespace Keldara::Models
