/*
 * Two actions that each equip or unequip, depending on where the item lies now. The armour action
 * works on the player's own two collections and moves items itself, while the character action
 * finds a bridge from the item user and leaves the move to it. In both, CanUse also picks the
 * label key, so it changes the action and its answer belongs to the item last asked about.
 */
#include "game/inventory/equip_item_actions.h"

#include "engine/inventory/inventory.h"
#include "game/framework/models_holder.h"
#include "game/inventory/character_inventory_bridge.h"
#include "game/inventory/item_transfer.h"
#include "game/inventory/item_user.h"
#include "game/inventory/my_inventory.h"

namespace Keldara {

namespace inv = engine::inventory;

bool ArmorEquipUnequipItemAction::FindCollections() {
  engine::GameObject* current = ModelsHolder::Get(&ModelsHolder::playerGO);
  if (!current) return false;
  // Looked up again when the player object changed or either collection is still missing, so an
  // inventory that gains them later is picked up on the next call.
  if (player.Get() != current || !defaultCollection || !equippedCollection) {
    player = current->Handle();
    inv::Inventory* inventory = FindInventory(*current);
    defaultCollection = inventory ? inventory->GetCollection(defaultCollectionName) : nullptr;
    equippedCollection = inventory ? inventory->GetSlotCollection(equippedCollectionName) : nullptr;
  }
  return defaultCollection && equippedCollection;
}

bool ArmorEquipUnequipItemAction::CanUse(const inv::ItemInfo& info, inv::ItemUser* /*user*/) {
  if (info.IsEmpty() || !FindCollections()) return false;
  if (info.collection == defaultCollection) {
    if (equippedCollection->GetTargetSlot(*info.item) < 0) return false;
    SetKey(equipKey);
    return true;
  }
  if (info.collection == equippedCollection) {
    inv::Inventory* inventory = info.collection->GetInventory();
    // Room for part of the stack is enough to offer unequipping.
    if (!inventory || inventory->CanAdd(info, defaultCollection).IsEmpty()) return false;
    SetKey(unequipKey);
    return true;
  }
  // In neither collection (a chest's item): there is nothing this action could do.
  return false;
}

void ArmorEquipUnequipItemAction::Invoke(const inv::ItemInfo& info, inv::ItemUser* user) {
  if (!CanInvoke(info, user)) return;
  if (info.collection == defaultCollection) {
    // Asked again because CanUse keeps no slot. The default collection is passed along to the swap
    // for an item already in the slot.
    const int slot = equippedCollection->GetTargetSlot(*info.item);
    if (slot >= 0) SwapIntoSlot(info, *equippedCollection, slot, *defaultCollection);
  } else if (info.collection == equippedCollection) {
    MoveItem(info, info.amount, *defaultCollection);
  }
}

// The search starts at the user's object and goes up its parents, so the bridge may sit on either.
// Null when the user has no object.
CharacterInventoryBridge* LocalizedCharacterEquipUnequipItemAction::BridgeOf(inv::ItemUser* user) {
  engine::GameObject* object = ItemUserObject(user);
  return object ? object->GetComponentInParent<CharacterInventoryBridge>() : nullptr;
}

bool LocalizedCharacterEquipUnequipItemAction::CanUse(const inv::ItemInfo& info,
                                                      inv::ItemUser* user) {
  CharacterInventoryBridge* bridge = BridgeOf(user);
  if (info.IsEmpty() || !bridge || !bridge->IsCharacterAlive()) return false;
  // Anything outside the equippable collections counts as something to equip; CanEquip then
  // decides whether that is possible.
  m_Equip = !bridge->IsEquippable(info.collection);
  SetKey(m_Equip ? m_equipKey : m_unequipKey);
  // Offered only when the bridge can do it: a button that does nothing helps no one.
  return m_Equip ? bridge->CanEquip(info) : bridge->CanUnequip(info);
}

void LocalizedCharacterEquipUnequipItemAction::Invoke(const inv::ItemInfo& info,
                                                      inv::ItemUser* user) {
  if (!CanInvoke(info, user)) return;
  CharacterInventoryBridge* bridge = BridgeOf(user);
  // Relies on CanInvoke above having just set the direction for this item.
  if (m_Equip) {
    bridge->Equip(info);
  } else {
    bridge->Unequip(info);
  }
}

}  // namespace Keldara
