#pragma once
// Small value types that name items and where they are.

#include <memory>
#include <utility>

#include "engine/inventory/item.h"

namespace engine::inventory {

class ItemCollection;
class Inventory;

// One stack of a collection. In an item-slot collection an empty slot is a stack without an
// item; an ordinary collection holds no empty stacks.
struct ItemStack {
  std::shared_ptr<Item> item;
  int amount = 0;

  bool IsEmpty() const { return item == nullptr || amount <= 0; }
};

// An item and a count, with no place (a crafted output, a pickup's content).
struct ItemAmount {
  std::shared_ptr<Item> item;
  int amount = 0;
};

// An item, an amount, and where they are: the collection, its inventory and the stack.
// The pointers do not own: an information stays valid as long as the inventory it names.
struct ItemInfo {
  std::shared_ptr<Item> item;
  int amount = 0;
  ItemCollection* collection = nullptr;
  Inventory* inventory = nullptr;
  int stackIndex = -1;

  ItemInfo() = default;
  ItemInfo(int amount, std::shared_ptr<Item> item) : item(std::move(item)), amount(amount) {}
  // The same place as `other` (collection, inventory, stack) with another amount.
  ItemInfo(int amount, const ItemInfo& other)
      : item(other.item),
        amount(amount),
        collection(other.collection),
        inventory(other.inventory),
        stackIndex(other.stackIndex) {}

  static ItemInfo None() { return {}; }

  // No item, or nothing of it.
  bool IsEmpty() const { return item == nullptr || amount <= 0; }
  explicit operator bool() const { return !IsEmpty(); }
  Item* GetItem() const { return item.get(); }
};

}  // namespace engine::inventory
