/*
 * Moves items between the character's equippable collections and its default collection, looking
 * both up by name in the inventory on every call, so no collection pointer is kept between calls.
 * CanEquip and CanUnequip change nothing. Equip and Unequip run the same check again before
 * moving, and Equip walks the names in the order CanEquip used, settling on the first collection
 * that would take the item.
 */
#include "game/inventory/character_inventory_bridge.h"

#include <algorithm>

#include "engine/inventory/inventory.h"
#include "game/framework/models_holder.h"
#include "game/inventory/item_transfer.h"
#include "game/inventory/my_inventory.h"
#include "game/survival/vital_stats.h"

namespace Keldara {

namespace inv = engine::inventory;

namespace {

// The slot an item would take in an equippable collection, or -1; ordinary collections
// take it when there is room.
int TargetSlot(const inv::ItemCollection& collection, const inv::ItemInfo& info) {
  if (const auto* slots = dynamic_cast<const inv::ItemSlotCollection*>(&collection))
    return slots->GetTargetSlot(*info.item);
  // Here 0 just means yes: a stack of 5 with room for 3 gives -1, since a partial fit does not
  // count.
  return collection.CanAdd(info).amount == info.amount ? 0 : -1;
}

}  // namespace

inv::Inventory* CharacterInventoryBridge::GetInventory() const {
  return FindInventoryInParent(Object());
}

inv::ItemCollection* CharacterInventoryBridge::DefaultCollection() const {
  inv::Inventory* inventory = GetInventory();
  return inventory ? inventory->GetCollection(defaultCollectionName) : nullptr;
}

bool CharacterInventoryBridge::IsCharacterAlive() const {
  const ModelsHolder* holder = ModelsHolder::Instance();
  // The holder knows the player's health alone, so any other character, or a player without a
  // health model, counts as alive.
  if (!holder || holder->playerGO != &Object() || !holder->playerHealthModel) return true;
  return !holder->playerHealthModel->IsEmpty();
}

bool CharacterInventoryBridge::IsEquippable(const inv::ItemCollection* collection) const {
  if (!collection) return false;
  inv::Inventory* inventory = GetInventory();
  // Checked before the name, because another inventory may have a collection of the same name.
  if (!inventory || !inventory->Owns(collection)) return false;
  return std::find(equippableCollectionNames.begin(), equippableCollectionNames.end(),
                   collection->Name()) != equippableCollectionNames.end();
}

bool CharacterInventoryBridge::CanEquip(const inv::ItemInfo& info) const {
  inv::Inventory* inventory = GetInventory();
  // An item already in an equippable collection is refused, so Equip never shifts items between
  // two of them.
  if (info.IsEmpty() || !inventory || !info.collection || IsEquippable(info.collection))
    return false;
  for (const auto& name : equippableCollectionNames) {
    const inv::ItemCollection* target = inventory->GetCollection(name);
    if (target && TargetSlot(*target, info) >= 0) return true;
  }
  return false;
}

bool CharacterInventoryBridge::CanUnequip(const inv::ItemInfo& info) const {
  const inv::ItemCollection* back = DefaultCollection();
  // Any room will do: with space for 3 of 5 this is true, and Unequip then reports success for a
  // partial move.
  return !info.IsEmpty() && back && IsEquippable(info.collection) && !back->CanAdd(info).IsEmpty();
}

bool CharacterInventoryBridge::Equip(const inv::ItemInfo& info) {
  inv::Inventory* inventory = GetInventory();
  if (!CanEquip(info) || !inventory) return false;
  for (const auto& name : equippableCollectionNames) {
    inv::ItemCollection* target = inventory->GetCollection(name);
    if (!target) continue;
    const int slot = TargetSlot(*target, info);
    if (slot < 0) continue;
    if (auto* slots = dynamic_cast<inv::ItemSlotCollection*>(target))
      return SwapIntoSlot(info, *slots, slot, *info.collection);
    // The first fitting collection decides the result; later names are not tried, even if this
    // move falls short.
    return MoveItem(info, info.amount, *target).amount == info.amount;
  }
  return false;
}

bool CharacterInventoryBridge::Unequip(const inv::ItemInfo& info) {
  inv::ItemCollection* back = DefaultCollection();
  if (!CanUnequip(info) || !back) return false;
  return !MoveItem(info, info.amount, *back).IsEmpty();
}

}  // namespace Keldara
