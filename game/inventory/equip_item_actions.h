#pragma once
// Equipping: armour between the player's main collection and the armour slots, and the
// item in hand through the character's inventory bridge. A refused or partial move never
// loses an item: what does not fit stays where it was.

#include <string>

#include "game/inventory/localized_item_action.h"

namespace engine::inventory {
class ItemCollection;
class ItemSlotCollection;
}  // namespace engine::inventory

namespace Keldara {

class CharacterInventoryBridge;

class ArmorEquipUnequipItemAction : public LocalizedItemAction {
 public:
  ArmorEquipUnequipItemAction() : LocalizedItemAction("Equip", "Key_Equip") {}

  std::string equipKey = "Key_Equip";
  std::string unequipKey = "Key_Unequip";
  std::string defaultCollectionName = "Default";
  std::string equippedCollectionName = "EquippedArmor";

  bool CanUse(const engine::inventory::ItemInfo& info, engine::inventory::ItemUser* user) override;
  void Invoke(const engine::inventory::ItemInfo& info, engine::inventory::ItemUser* user) override;

 private:
  // The player's two collections, found on first use and again when the player changed.
  bool FindCollections();

  engine::Ref<engine::GameObject> player;
  engine::inventory::ItemCollection* defaultCollection = nullptr;
  engine::inventory::ItemSlotCollection* equippedCollection = nullptr;
};

class LocalizedCharacterEquipUnequipItemAction : public LocalizedItemAction {
 public:
  LocalizedCharacterEquipUnequipItemAction() : LocalizedItemAction("Equip", "Key_Equip") {}

  std::string m_equipKey = "Key_Equip";
  std::string m_unequipKey = "Key_Unequip";

  // Which way the next invoke goes (set by CanInvoke).
  bool Equips() const { return m_Equip; }

  bool CanUse(const engine::inventory::ItemInfo& info, engine::inventory::ItemUser* user) override;
  void Invoke(const engine::inventory::ItemInfo& info, engine::inventory::ItemUser* user) override;

 private:
  static CharacterInventoryBridge* BridgeOf(engine::inventory::ItemUser* user);
  bool m_Equip = true;  // NOLINT(readability-identifier-naming): the scene's name
};

}  // namespace Keldara
