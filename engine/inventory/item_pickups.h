#pragma once
// Items lying in the world. An item object holds one item and an amount (a dropped stack, a
// loot bag's content); a pickup is an item object that an interactor can take: it listens to
// the interactable on its own object and moves its content into the interactor's inventory.

#include <memory>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/inventory/item_info.h"

namespace engine::inventory {

class Interactor;
class Inventory;

class ItemObject : public Component {
 public:
  const std::shared_ptr<Item>& GetItem() const { return item_; }
  int Amount() const { return amount_; }
  ItemAmount Content() const { return {item_, amount_}; }
  bool IsEmpty() const { return item_ == nullptr || amount_ <= 0; }

  // Stores the item (made by the registry's factory) and amount; raises OnChanged.
  void SetItem(std::shared_ptr<Item> item, int amount);
  void Clear() { SetItem(nullptr, 0); }
  Event<>& OnChanged() { return onChanged_; }

 private:
  std::shared_ptr<Item> item_;
  int amount_ = 0;
  Event<> onChanged_;
};

class ItemPickup : public ItemObject {
 public:
  void SetItemInfo(const ItemInfo& info) { SetItem(info.item, info.amount); }

  // Moves what fits into the inventory's main collection and keeps the rest. An emptied
  // pickup destroys its object unless told otherwise. Returns what was taken.
  ItemInfo PickUp(Inventory& inventory);
  ItemInfo PickUp(Interactor& interactor);

  void SetDestroyWhenEmpty(bool destroy) { destroyWhenEmpty_ = destroy; }
  // Raised with what was taken, after it reached the inventory.
  Event<const ItemInfo&>& OnPickedUp() { return onPickedUp_; }

 protected:
  void OnEnabled() override;
  void OnDisabled() override { interactSubscription_.Reset(); }

 private:
  Subscription interactSubscription_;
  Event<const ItemInfo&> onPickedUp_;
  bool destroyWhenEmpty_ = true;
};

}  // namespace engine::inventory
