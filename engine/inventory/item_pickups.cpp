/*
 * Moves an item and its amount from the world into an inventory. Enabling a pickup subscribes it
 * to the Interactable on its object; an interaction then leads through the interactor to its
 * inventory's main collection. What the collection does not take stays in the pickup.
 */
#include "engine/inventory/item_pickups.h"

#include "engine/core/scene.h"
#include "engine/inventory/interaction.h"
#include "engine/inventory/inventory.h"

namespace engine::inventory {

void ItemObject::SetItem(std::shared_ptr<Item> item, int amount) {
  if (item == nullptr || amount <= 0) {
    item = nullptr;
    amount = 0;
  }
  item_ = std::move(item);
  amount_ = amount;
  onChanged_.Invoke();
}

void ItemPickup::OnEnabled() {
  if (auto* interactable = Object().GetComponent<Interactable>()) {
    interactSubscription_ =
        interactable->OnInteract().Subscribe([this](Interactor& who) { PickUp(who); });
  }
}

ItemInfo ItemPickup::PickUp(Interactor& interactor) {
  Inventory* inventory = interactor.GetInventory();
  return inventory != nullptr ? PickUp(*inventory) : ItemInfo{};
}

ItemInfo ItemPickup::PickUp(Inventory& inventory) {
  if (IsEmpty()) return {};
  ItemInfo taken = inventory.MainCollection().AddItem(GetItem(), Amount());
  if (taken.IsEmpty()) return {};
  // With 5 held and 3 taken, 2 stay here.
  const int left = Amount() - taken.amount;
  if (left > 0) {
    SetItem(GetItem(), left);
  } else {
    Clear();
  }
  onPickedUp_.Invoke(taken);
  // Tested again because event handlers may have refilled the pickup or destroyed it.
  if (IsEmpty() && destroyWhenEmpty_ && !IsDestroyed()) Object().GetScene().Destroy(&Object());
  return taken;
}

}  // namespace engine::inventory
