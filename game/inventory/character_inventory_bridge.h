#pragma once
// The character's side of equipping: which collections hold what the character has in hand
// and how an item gets there and back. The equip action of the hand (and the equipping
// drops of the item views) go through it.

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/inventory/item_info.h"

namespace engine::inventory {
class Inventory;
class ItemCollection;
}  // namespace engine::inventory

namespace Keldara {

class CharacterInventoryBridge : public engine::Component {
 public:
  // Collections whose items the character has equipped, tried in this order.
  std::vector<std::string> equippableCollectionNames{"EquippedWeapon"};
  // Where unequipped items go.
  std::string defaultCollectionName = "Default";

  // False while the character is dead (the player at 0 health).
  bool IsCharacterAlive() const;
  bool IsEquippable(const engine::inventory::ItemCollection* collection) const;

  // Whether Equip or Unequip would move anything now.
  bool CanEquip(const engine::inventory::ItemInfo& info) const;
  bool CanUnequip(const engine::inventory::ItemInfo& info) const;
  // Equipping swaps an item already in the slot back to the default collection; both are
  // all or nothing. Unequipping moves what the default collection has room for.
  bool Equip(const engine::inventory::ItemInfo& info);
  bool Unequip(const engine::inventory::ItemInfo& info);

 private:
  engine::inventory::Inventory* GetInventory() const;
  engine::inventory::ItemCollection* DefaultCollection() const;
};

}  // namespace Keldara
