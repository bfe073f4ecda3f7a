#pragma once
// A collection of fixed slots, each accepting items of some categories (a character's
// equipment). Its stacks are its slots, in order; an empty slot is a stack without an item.
//
// Adding without a slot tops up a slot that holds a similar item, else fills the first empty
// slot that accepts the item; adding onto a given slot uses only that slot.

#include <memory>
#include <string>
#include <vector>

#include "engine/inventory/item_collection.h"

namespace engine::inventory {

struct ItemSlot {
  std::string name;
  // The categories this slot takes (descendants included); none means any item.
  std::vector<const ItemCategory*> categories;

  bool Accepts(const Item& item) const;
};

class ItemSlotCollection : public ItemCollection {
 public:
  ItemSlotCollection(std::string name, InventoryRegistry& registry, std::vector<ItemSlot> slots,
                     CollectionLimits limits = {});

  int SlotCount() const { return static_cast<int>(slots_.size()); }
  const std::vector<ItemSlot>& Slots() const { return slots_; }
  // The slot's item, or none when it is empty (or there is no such slot).
  std::shared_ptr<Item> GetItemAt(int slot) const;
  // The slot for the item: one holding a similar item with room, else the first empty slot
  // that accepts it, else the first that accepts it at all (occupied: a swap); -1 when no
  // slot accepts the item.
  int GetTargetSlot(const Item& item) const;
  // Empties the slot and returns what it held.
  ItemInfo RemoveItemAt(int slot);

  std::vector<ItemStack> ReplaceContent(std::vector<IndexedStack> stacks) override;

 protected:
  int AddTo(std::vector<ItemStack>& stacks, const std::shared_ptr<Item>& item, int amount,
            int stackIndex, const NewStackItem& newItem, int& firstStack) const override;
  void Compact(std::vector<ItemStack>& stacks) const override;

 private:
  std::vector<ItemSlot> slots_;
};

}  // namespace engine::inventory
