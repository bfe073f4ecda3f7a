#pragma once
// Wear of the player's equipment. Every effective use of the item in hand costs it
// `equipmentDamage` durability, every hit the player takes costs one randomly chosen armour
// slot the same, and a restart after death costs every equipped piece a share of its
// maximum. Durability lives in the items themselves (an override of "Durability" on each
// copy); an item that falls to 0 is removed from its slot and is gone. Item views show it
// as a bar (`DurabilityItemView`, among the game's item cells).

#include <optional>
#include <string>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/framework/controllers.h"

namespace engine::inventory {
class Item;
class ItemDefinition;
class ItemSlotCollection;
struct ItemInfo;
}  // namespace engine::inventory

namespace Keldara {

namespace Models {

class EquipmentDamageModel : public engine::Component {
 public:
  // Durability lost per effective use of the item in hand and per hit taken. One point: the
  // content's durabilities (40 to 200) then read as the number of uses an item lasts.
  static constexpr float kDefaultEquipmentDamage = 1;
  float equipmentDamage = kDefaultEquipmentDamage;

  float EquipmentDamage() const { return equipmentDamage; }
  // Raised by the first-person items after each effective use, with the item's definition.
  void FPItemUsed(const engine::inventory::ItemDefinition* definition) {
    ++usesReported;
    OnFPItemUsed.Invoke(definition);
  }
  // Uses reported since the game started (for the console and tests).
  int UsesReported() const { return usesReported; }

  engine::Event<const engine::inventory::ItemDefinition*> OnFPItemUsed;

 private:
  int usesReported = 0;
};

}  // namespace Models

namespace Controllers {

class EquipmentDamageController : public ControllerBase {
 public:
  // Lowers the durability of the armour in `slot` by `amount`; breaks it at 0 or below
  // (silently). Nothing happens for an empty slot or an item without "Durability".
  void DamageEquipment(int slot, float amount);
  // The same for the item in hand (slot 0 of "EquippedWeapon"), with the item-broken sound
  // and a message when it breaks.
  void DamageFPItem(float amount);
  // One hit taken: one armour slot drawn uniformly wears. No armour slots: nothing is drawn.
  void WearRandomArmor();
  // The death model's restart: every equipped piece loses its share of its maximum.
  void RestartDurabilityPenalty();

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  // Lowers the item's durability; true when it broke (0 or below). Nothing for an item
  // without the attribute, or for an amount that is no finite number of 0 or more.
  bool Wear(engine::inventory::Item& item, float amount) const;
  static engine::inventory::ItemSlotCollection* PlayerSlots(std::string_view name);
  void Broken(const engine::inventory::Item& item) const;

  engine::Subscriptions subscriptions;
};

}  // namespace Controllers

}  // namespace Keldara
