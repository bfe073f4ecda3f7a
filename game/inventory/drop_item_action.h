#pragma once
// Dropping an item on the ground as a pickup, at a point in front of the item user (or of
// the item's inventory object). A stack of more than one asks for the amount first.
//
// The pickup is made before anything leaves the inventory, and it holds exactly what was
// taken out: a stack that changed while the picker was open, or a slider at 0, can never
// create items.

#include <array>
#include <string>

#include "game/inventory/localized_item_action.h"
#include "game/inventory/quantity_picker.h"

namespace Keldara {

class DropAtPositionItemAction : public LocalizedItemAction {
 public:
  DropAtPositionItemAction() : LocalizedItemAction("Drop", "Key_Drop") {}

  bool m_RemoveOnDrop = true;
  bool m_useQuantityPicker = true;
  // In the anchor's local space (-Z is forward).
  std::array<float, 3> dropPosition{0.0F, 0.5F, -1.5F};
  // The content template of the pickup; empty: a plain pickup built in code.
  std::string pickupTemplate;

  bool CanUse(const engine::inventory::ItemInfo& info, engine::inventory::ItemUser* user) override;
  void Invoke(const engine::inventory::ItemInfo& info, engine::inventory::ItemUser* user) override;

  // Drops `info` now, without asking (the picker's OK lands here).
  void Drop(const engine::inventory::ItemInfo& info, engine::inventory::ItemUser* user);

  engine::GameObject* LastPickup() const { return lastPickup.Get(); }
  const QuantityPickerRequest& Picker() const { return picker; }

 private:
  void OnPicked(int amount);
  engine::GameObject* MakePickupObject(engine::Scene& scene, const glm::vec3& position) const;

  QuantityPickerRequest picker;
  engine::inventory::ItemInfo remembered;
  engine::inventory::ItemUser* rememberedUser = nullptr;
  engine::Ref<engine::GameObject> rememberedUserObject;
  // The object of the remembered item's inventory: once it is gone, so is the item's place.
  engine::Ref<engine::GameObject> rememberedOwner;
  bool rememberedOnObject = false;
  engine::Ref<engine::GameObject> lastPickup;
};

}  // namespace Keldara
