/*
 * Passes an interactor to an interactable's listeners while that component is live, and finds the
 * interactor's inventory, preferring one set directly over a holder's.
 */
#include "engine/inventory/interaction.h"

#include "engine/inventory/inventory_component.h"

namespace engine::inventory {

bool Interactable::Interact(Interactor& interactor) {
  if (!IsActiveAndEnabled()) return false;
  onInteract_.Invoke(interactor);
  return true;
}

Inventory* Interactor::GetInventory() const {
  if (inventory_ != nullptr) return inventory_;
  const auto* holder = Object().GetComponentInParent<InventoryHolder>();
  return holder != nullptr ? holder->HeldInventory() : nullptr;
}

}  // namespace engine::inventory
