#pragma once
// Dropping an item on the ground as a pickup, at a point in front of the item user (or of
// the item's inventory object). A stack of more than one asks for the amount first.
//
// The pickup is made before anything leaves the inventory, and it holds exactly what was
// taken out: a stack that changed while the picker was open, or a slider at 0, can never
// create items.

#include <array>
#include <memory>
#include <string>

#include "game/inventory/localized_item_action.h"
#include "game/inventory/quantity_picker.h"

namespace Keldara {

// Things laid on the ground by the game rather than by the player's choice (a yield the bag
// has no room for) go the same way as a drop: a world object, saved with its item and place,
// when the world keeps them, else a pickup of `pickupTemplate` (empty: a plain one built in
// code) that lasts until the game closes.
//
// A new pickup object at `position`, still empty; null (after logging) when none could be
// made. It may lack an ItemPickup when the template has none: the caller checks.
engine::GameObject* MakeDroppedPickup(engine::Scene& scene, const glm::vec3& position,
                                      const std::string& pickupTemplate = {});
// Puts the content on a made pickup and readies it to be aimed at and taken.
void FillDroppedPickup(engine::GameObject& pickup, std::shared_ptr<engine::inventory::Item> item,
                       int amount);
// Removes a made pickup that got nothing after all (a world object with its entry).
void DiscardDroppedPickup(engine::GameObject& pickup);
// Makes and fills one: the pickup holding `amount` of `item`, or null (after logging).
engine::GameObject* DropItemPickup(engine::Scene& scene, const glm::vec3& position,
                                   std::shared_ptr<engine::inventory::Item> item, int amount,
                                   const std::string& pickupTemplate = {});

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
