#pragma once
// Moving items between collections without losing any: every move takes only what the
// receiver has room for, and a step that falls short puts everything back as it was.

#include "engine/inventory/item_collection.h"
#include "engine/inventory/item_slots.h"

namespace Keldara {

// Moves up to `amount` of the stack that `from` names into `to` (onto stack `toStack` when it
// is 0 or more). What `to` has no room for stays where it was. Returns what arrived (empty
// when nothing moved).
engine::inventory::ItemInfo MoveItem(const engine::inventory::ItemInfo& from, int amount,
                                     engine::inventory::ItemCollection& to, int toStack = -1);

// Puts the stack that `from` names (as much as one slot holds) into `slot` of `slots`. An
// item already in that slot goes to `back` (usually the collection the new one left); a
// similar one with room is topped up instead. All or nothing: false, with nothing changed, when any
// part does not fit.
bool SwapIntoSlot(const engine::inventory::ItemInfo& from,
                  engine::inventory::ItemSlotCollection& slots, int slot,
                  engine::inventory::ItemCollection& back);

}  // namespace Keldara
