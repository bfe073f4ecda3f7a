/*
 * Matches the item shown in the player's hands to slot 0 of the equipped weapon collection.
 * Updates of that collection lead to Refresh, which reads the slot again and finds the held item
 * by name, so it can be called at any time and repeatedly.
 */
#include "game/items/held_item_selector.h"

#include "engine/character/held_items.h"
#include "engine/inventory/inventory.h"
#include "engine/inventory/item_slots.h"
#include "game/inventory/item_names.h"
#include "game/inventory/my_inventory.h"

namespace Keldara {

namespace inv = engine::inventory;
namespace character = engine::character;

namespace {

// Depth first: a child's whole subtree is searched before its next sibling, and the first match
// wins.
character::CharacterItem* FindBelow(const engine::GameObject& object, std::string_view name) {
  for (engine::GameObject* child : object.Children()) {
    auto* item = child->GetComponent<character::CharacterItem>();
    if (item && item->ItemDefinition() == name) return item;
    if (auto* deeper = FindBelow(*child, name)) return deeper;
  }
  return nullptr;
}

}  // namespace

void HeldItemSelector::OnEnabled() {
  Subscribe();
}

void HeldItemSelector::OnStarted() {
  // The saved inventory is in place by now; the hands take what it holds.
  if (!updates.Active()) Subscribe();
  // Items placed before the subscription existed raised no update that was heard here, so the slot
  // is read once at the start.
  Refresh();
}

void HeldItemSelector::OnDisabled() {
  updates.Reset();
}

void HeldItemSelector::Subscribe() {
  inv::Inventory* inventory = FindInventoryInParent(Object());
  inv::ItemCollection* hand =
      inventory ? inventory->GetCollection(ItemCollections::EquippedWeapon) : nullptr;
  if (hand) updates = hand->OnUpdate().Subscribe([this] { Refresh(); });
}

character::CharacterItem* HeldItemSelector::FindHeldItem(std::string_view definition) const {
  // An empty name is refused, as it would match a held item whose definition name is unset.
  return definition.empty() ? nullptr : FindBelow(Object(), definition);
}

void HeldItemSelector::Refresh() {
  auto* holder = Object().GetComponent<character::ItemHolder>();
  if (!holder) return;
  inv::Inventory* inventory = FindInventoryInParent(Object());
  const auto* hand = inventory ? dynamic_cast<const inv::ItemSlotCollection*>(
                                     inventory->GetCollection(ItemCollections::EquippedWeapon))
                               : nullptr;
  const std::shared_ptr<inv::Item> item = hand ? hand->GetItemAt(0) : nullptr;
  character::CharacterItem* held = item ? FindHeldItem(item->Name()) : nullptr;
  if (held) {
    holder->Equip(held);
  } else {
    holder->Unequip();
  }
}

}  // namespace Keldara
