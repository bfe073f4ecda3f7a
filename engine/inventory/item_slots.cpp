/*
 * Keeps one stack for each slot, with the slot number as the stack index, so stacks are emptied in
 * place and not erased. Each way in, whether adding or replacing the whole content, asks the
 * slot's Accepts first. AddTo works on the stack list it is given and not on the collection's own,
 * while ReplaceContent builds a new list, swaps it in and reports a change only when something
 * differs.
 */
#include "engine/inventory/item_slots.h"

#include <algorithm>

namespace engine::inventory {

bool ItemSlot::Accepts(const Item& item) const {
  if (!item.IsInitialized()) return false;
  if (categories.empty()) return true;
  const auto* category = item.Category();
  // An item without a category fits only slots that have no category list.
  if (category == nullptr) return false;
  return std::any_of(categories.begin(), categories.end(), [&](const ItemCategory* c) {
    return c != nullptr && category->InheritsFrom(*c);
  });
}

ItemSlotCollection::ItemSlotCollection(std::string name, InventoryRegistry& registry,
                                       std::vector<ItemSlot> slots, CollectionLimits limits)
    : ItemCollection(std::move(name), registry, limits), slots_(std::move(slots)) {
  // Gives each slot its empty stack at once, so slot numbers can index the stacks from the start.
  MutableStacks().resize(slots_.size());
}

std::shared_ptr<Item> ItemSlotCollection::GetItemAt(int slot) const {
  if (slot < 0 || slot >= SlotCount()) return nullptr;
  const auto& stack = Stacks()[static_cast<std::size_t>(slot)];
  return stack.IsEmpty() ? nullptr : stack.item;
}

int ItemSlotCollection::GetTargetSlot(const Item& item) const {
  const auto& stacks = Stacks();
  int firstEmpty = -1;
  int firstAccepting = -1;
  for (int i = 0; i < SlotCount(); ++i) {
    const auto index = static_cast<std::size_t>(i);
    if (!slots_[index].Accepts(item)) continue;
    if (firstAccepting < 0) firstAccepting = i;
    if (stacks[index].IsEmpty()) {
      // An empty slot is only remembered, because a later slot may hold a similar item with room.
      if (firstEmpty < 0) firstEmpty = i;
    } else if (Room(stacks[index], item) > 0) {
      return i;
    }
  }
  return firstEmpty >= 0 ? firstEmpty : firstAccepting;
}

ItemInfo ItemSlotCollection::RemoveItemAt(int slot) {
  // Copied before the removal, since it names the item, amount and stack index that RemoveItem
  // needs.
  const ItemInfo held = GetItemInfoAt(slot);
  if (held.IsEmpty()) return {};
  return RemoveItem(held);
}

int ItemSlotCollection::AddTo(std::vector<ItemStack>& stacks, const std::shared_ptr<Item>& item,
                              int amount, int stackIndex, const NewStackItem& newItem,
                              int& firstStack) const {
  firstStack = -1;
  if (item == nullptr || !item->IsInitialized() || amount <= 0) return 0;
  const int max = MaxStackSize(*item);
  int left = amount;
  // Fills one slot with as much of the rest as it takes. With a limit of 10, 5 to add, room for 2
  // in slot 0 and slot 1 empty, slot 0 gets 2 and slot 1 gets 3; the result is 5 and firstStack is
  // 0.
  auto place = [&](std::size_t i) {
    auto& stack = stacks[i];
    int n = 0;
    if (stack.IsEmpty()) {
      n = std::min(max, left);
      stack.item = newItem(item);
      stack.amount = n;
    } else {
      n = std::min(Room(stack, *item), left);
      stack.amount += n;
    }
    if (n <= 0) return;
    left -= n;
    if (firstStack < 0) firstStack = static_cast<int>(i);
  };
  const std::size_t count = std::min(stacks.size(), slots_.size());
  // A given slot is the sole candidate: what does not fit there is left over, not spread to other
  // slots.
  if (stackIndex >= 0) {
    const auto i = static_cast<std::size_t>(stackIndex);
    if (i < count && slots_[i].Accepts(*item)) place(i);
    return amount - left;
  }
  // Two passes, so that stacks already begun are topped up before an empty slot is used, even one
  // with a lower index.
  for (std::size_t i = 0; i < count && left > 0; ++i) {
    if (!stacks[i].IsEmpty() && slots_[i].Accepts(*item)) place(i);
  }
  for (std::size_t i = 0; i < count && left > 0; ++i) {
    if (stacks[i].IsEmpty() && slots_[i].Accepts(*item)) place(i);
  }
  return amount - left;
}

std::vector<ItemStack> ItemSlotCollection::ReplaceContent(std::vector<IndexedStack> stacks) {
  std::vector<ItemStack> next(slots_.size());
  std::vector<ItemStack> unplaced;
  for (auto& entry : stacks) {
    // Empty or uninitialized entries are dropped and do not come back as unplaced.
    if (entry.stack.IsEmpty() || !entry.stack.item->IsInitialized()) continue;
    // When two entries name the same slot, the first keeps it and the second is returned as
    // unplaced, as are entries with an index out of range.
    const bool fits = entry.index >= 0 && entry.index < SlotCount() &&
                      next[static_cast<std::size_t>(entry.index)].IsEmpty() &&
                      slots_[static_cast<std::size_t>(entry.index)].Accepts(*entry.stack.item);
    if (!fits) {
      unplaced.push_back(std::move(entry.stack));
      continue;
    }
    entry.stack.item = ItemForNewStack(next, entry.stack.item);
    next[static_cast<std::size_t>(entry.index)] = std::move(entry.stack);
  }
  const bool changed = next.size() != Stacks().size() ||
                       !std::equal(next.begin(), next.end(), Stacks().begin(),
                                   [](const ItemStack& a, const ItemStack& b) {
                                     // Items are compared by pointer, so an equal but different
                                     // item object counts as a change.
                                     return a.item == b.item && a.amount == b.amount;
                                   });
  MutableStacks() = std::move(next);
  if (changed) Changed();
  return unplaced;
}

void ItemSlotCollection::Compact(std::vector<ItemStack>& stacks) const {
  for (auto& stack : stacks) {
    // Reset rather than erased: erasing would shift the later stacks onto the wrong slots. It also
    // lets go of the item.
    if (stack.amount <= 0) stack = ItemStack{};
  }
}

}  // namespace engine::inventory
