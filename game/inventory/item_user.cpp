/*
 * Leads from item users to the scene and back: to an inventory, to a user's object, or to the
 * player's own item user.
 */
#include "game/inventory/item_user.h"

#include "game/framework/models_holder.h"
#include "game/inventory/my_inventory.h"

namespace Keldara {

engine::inventory::Inventory* ItemUserComponent::GetInventory() const {
  return FindInventoryInParent(Object());
}

engine::GameObject* ItemUserObject(const engine::inventory::ItemUser* user) {
  // A cross-cast from the ItemUser interface; a null user, or one that is no component, gives null
  // here.
  const auto* component = dynamic_cast<const engine::Component*>(user);
  return component && !component->IsDestroyed() ? &component->Object() : nullptr;
}

ItemUserComponent* FindPlayerItemUser() {
  engine::GameObject* player = ModelsHolder::Get(&ModelsHolder::playerGO);
  return player ? player->GetComponentInChildren<ItemUserComponent>(true) : nullptr;
}

}  // namespace Keldara
