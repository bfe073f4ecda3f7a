#pragma once
// The player's component that uses items: item actions receive it, drop items at its object
// and find its inventory (on its object or a parent).

#include "engine/core/object.h"
#include "engine/inventory/item_actions.h"

namespace Keldara {

class ItemUserComponent : public engine::Component, public engine::inventory::ItemUser {
 public:
  engine::inventory::Inventory* GetInventory() const override;
};

// The object of a user that is a scene component, or null.
engine::GameObject* ItemUserObject(const engine::inventory::ItemUser* user);
// The item user on the player object of the model registry, or null.
ItemUserComponent* FindPlayerItemUser();

}  // namespace Keldara
