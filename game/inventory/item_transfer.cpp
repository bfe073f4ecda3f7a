/*
 * Moves stacks between collections by asking the receiver for its room first, then removing and
 * adding inside one CollectionBatch. When less is added than was removed, the batch is rolled
 * back, so no units are lost on the way. SwapIntoSlot hands over to MoveItem when the slot can be
 * topped up.
 */
#include "game/inventory/item_transfer.h"

#include <algorithm>

namespace Keldara {

namespace inv = engine::inventory;

inv::ItemInfo MoveItem(const inv::ItemInfo& from, int amount, inv::ItemCollection& to,
                       int toStack) {
  if (from.IsEmpty() || from.collection == nullptr || amount <= 0) return {};
  inv::ItemCollection& source = *from.collection;
  if (&source == &to) return {};
  // With 10 asked for, 6 in the stack and room for 4, wanted is 6, fits is 4, and 2 stay behind.
  const inv::ItemInfo wanted(std::min(amount, from.amount), from);
  const inv::ItemInfo fits = to.CanAdd(wanted, toStack);
  if (fits.IsEmpty()) return {};
  inv::CollectionBatch batch{&source, &to};
  const inv::ItemInfo removed = source.RemoveItem(inv::ItemInfo(fits.amount, from));
  if (removed.IsEmpty()) return {};
  inv::ItemInfo added = to.AddItem(removed, toStack);
  if (added.amount != removed.amount) {
    batch.Rollback();
    return {};
  }
  return added;
}

bool SwapIntoSlot(const inv::ItemInfo& from, inv::ItemSlotCollection& slots, int slot,
                  inv::ItemCollection& back) {
  if (from.IsEmpty() || from.collection == nullptr || slot < 0 || slot >= slots.SlotCount()) {
    return false;
  }
  const inv::ItemInfo occupant = slots.GetItemInfoAt(slot);
  if (!occupant.IsEmpty() && occupant.item->IsSimilarTo(*from.item) &&
      !slots.CanAdd(from, slot).IsEmpty()) {
    // The same kind of item: top the slot up instead of swapping like for like.
    return !MoveItem(from, from.amount, slots, slot).IsEmpty();
  }
  inv::ItemCollection& source = *from.collection;
  inv::CollectionBatch batch{&source, &slots, &back};
  const int take = std::min(from.amount, slots.MaxStackSize(*from.item));
  // The new stack leaves the source before the occupant goes to back, so when both are one
  // collection the freed room can take the occupant.
  const inv::ItemInfo removed = source.RemoveItem(inv::ItemInfo(take, from));
  if (removed.IsEmpty()) return false;
  if (!occupant.IsEmpty()) {
    const inv::ItemInfo old = slots.RemoveItemAt(slot);
    if (back.AddItem(old).amount != old.amount) {
      batch.Rollback();
      return false;
    }
  }
  if (slots.AddItem(removed, slot).amount != removed.amount) {
    batch.Rollback();
    return false;
  }
  return true;
}

}  // namespace Keldara
