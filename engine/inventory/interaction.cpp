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
  auto* component = Object().GetComponentInParent<InventoryComponent>();
  return component != nullptr ? &component->GetInventory() : nullptr;
}

}  // namespace engine::inventory
