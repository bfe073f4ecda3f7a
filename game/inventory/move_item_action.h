#pragma once
// Moving items between the two inventories the loot window shows side by side. The window
// sets them in MoveToOtherInventoryActionModel and clears them when it closes; with either
// missing the action is unavailable.

#include "game/inventory/localized_item_action.h"
#include "game/inventory/quantity_picker.h"

namespace engine::inventory {
class Inventory;
}

namespace Keldara {

namespace Models {

class MoveToOtherInventoryActionModel : public engine::Component {
 public:
  // None once the inventory's object is gone (a looted body that despawned).
  engine::inventory::Inventory* Inventory1() const { return first.Get(); }
  engine::inventory::Inventory* Inventory2() const { return second.Get(); }
  void SetInventory1(engine::inventory::Inventory* inventory) { first.Set(inventory); }
  void SetInventory2(engine::inventory::Inventory* inventory) { second.Set(inventory); }

 private:
  // An inventory and, when it belongs to a scene object, that object's handle.
  struct Held {
    engine::inventory::Inventory* inventory = nullptr;
    engine::Ref<engine::GameObject> object;
    bool onObject = false;
    engine::inventory::Inventory* Get() const;
    void Set(engine::inventory::Inventory* value);
  };

  Held first;
  Held second;
};

}  // namespace Models

class MoveToOtherInventoryItemAction : public LocalizedItemAction {
 public:
  MoveToOtherInventoryItemAction() : LocalizedItemAction("Move", "Key_Move") {}

  bool CanUse(const engine::inventory::ItemInfo& info, engine::inventory::ItemUser* user) override;
  void Invoke(const engine::inventory::ItemInfo& info, engine::inventory::ItemUser* user) override;

  // Moves `amount` of the remembered selection (the picker's OK lands here).
  void RunMove(int amount);
  const QuantityPickerRequest& Picker() const { return picker; }

 private:
  static engine::inventory::Inventory* TargetOf(const engine::inventory::ItemInfo& info);

  QuantityPickerRequest picker;
  engine::inventory::ItemInfo remembered;
  engine::inventory::ItemUser* rememberedUser = nullptr;
};

}  // namespace Keldara
