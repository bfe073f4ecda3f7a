/*
 * Wears down the player's equipment and removes what breaks. While enabled, the controller reacts
 * to three events: using an item wears the one in hand, a hit on the player wears a randomly drawn
 * armour slot, and a restart after death wears armour and hand by a share of their maximum. These
 * paths meet in Wear, which lowers the durability kept on the item and reports whether it is used
 * up; the caller then empties the slot. The slot collections are looked up anew each time.
 */
#include "game/items/equipment_damage.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/inventory/inventory.h"
#include "engine/inventory/item_slots.h"
#include "engine/localization/localization.h"
#include "game/combat/player_damageable.h"
#include "game/framework/general_sounds.h"
#include "game/framework/messages_model.h"
#include "game/framework/models_holder.h"
#include "game/inventory/item_names.h"
#include "game/inventory/my_inventory.h"
#include "game/survival/death_model.h"

namespace Keldara {

namespace inv = engine::inventory;

namespace Controllers {

void EquipmentDamageController::OnEnabled() {
  const ModelsHolder* holder = ModelsHolder::Instance();
  Models::EquipmentDamageModel* model = holder ? holder->equipmentDamageModel : nullptr;
  if (!model) {
    GetEngine().GetLog().Error("EquipmentDamageController: there is no equipment damage model");
    return;
  }
  subscriptions += model->OnFPItemUsed.Subscribe([this](const inv::ItemDefinition*) {
    // Whatever was used, the item in hand is the one that wears.
    const Models::EquipmentDamageModel* m = ModelsHolder::Get(&ModelsHolder::equipmentDamageModel);
    if (m) DamageFPItem(m->EquipmentDamage());
  });
  // The holder cannot be null from here on: without it the model is null too, and the method has
  // already returned.
  PlayerDamageable* damageable =
      holder->playerGO ? holder->playerGO->GetComponentInChildren<PlayerDamageable>(true) : nullptr;
  if (damageable) {
    subscriptions += damageable->OnTakeDamage.Subscribe(
        [this](float, const engine::Ref<Target>&) { WearRandomArmor(); });
  } else {
    GetEngine().GetLog().Warning(
        "EquipmentDamageController: the player has no PlayerDamageable; armour does not wear");
  }
  if (holder->playerDeathModel) {
    subscriptions +=
        holder->playerDeathModel->OnRestart.Subscribe([this] { RestartDurabilityPenalty(); });
  }
}

void EquipmentDamageController::OnDisabled() {
  // The listeners capture this, so they must not stay subscribed once the controller is switched
  // off.
  subscriptions.Clear();
}

// Null when there is no player inventory, no collection of that name, or one that is not made of
// slots.
inv::ItemSlotCollection* EquipmentDamageController::PlayerSlots(std::string_view name) {
  inv::Inventory* inventory = FindPlayerInventory();
  return inventory ? dynamic_cast<inv::ItemSlotCollection*>(inventory->GetCollection(name))
                   : nullptr;
}

// True only when this wear used the item up, which tells the caller to remove it. Durability 10
// worn by 4 leaves 6 and gives false; 6 more leaves 0 and gives true. Items without durability, or
// that refuse the new value, give false and so never break here.
bool EquipmentDamageController::Wear(inv::Item& item, float amount) const {
  // A negative amount would add durability, and a stored NaN would fail each later comparison, so
  // the item could not break.
  if (!std::isfinite(amount) || amount < 0) {
    GetEngine().GetLog().Warning("EquipmentDamageController: ignored a wear of " +
                                 engine::ShortestFloat(amount));
    return false;
  }
  const std::optional<float> durability = item.GetFloat(ItemAttributes::Durability);
  if (!durability) return false;
  const float left = *durability - amount;
  if (!item.SetFloatOverride(std::string(ItemAttributes::Durability), left)) {
    GetEngine().GetLog().Warning("EquipmentDamageController: \"" + item.Name() +
                                 "\" takes no durability of its own");
    return false;
  }
  return left <= 0;
}

void EquipmentDamageController::DamageEquipment(int slot, float amount) {
  inv::ItemSlotCollection* armour = PlayerSlots(ItemCollections::EquippedArmor);
  if (!armour) return;
  const std::shared_ptr<inv::Item> item = armour->GetItemAt(slot);
  if (!item) return;
  // Removing it changes the equipped collection, so bonuses and weight follow.
  if (Wear(*item, amount)) armour->RemoveItemAt(slot);
}

void EquipmentDamageController::DamageFPItem(float amount) {
  inv::ItemSlotCollection* hand = PlayerSlots(ItemCollections::EquippedWeapon);
  if (!hand) return;
  // This shared pointer keeps the item alive after its removal below, so Broken can still read its
  // name.
  const std::shared_ptr<inv::Item> item = hand->GetItemAt(0);
  if (!item || !Wear(*item, amount)) return;
  hand->RemoveItemAt(0);
  Broken(*item);
}

void EquipmentDamageController::WearRandomArmor() {
  inv::ItemSlotCollection* armour = PlayerSlots(ItemCollections::EquippedArmor);
  const Models::EquipmentDamageModel* model =
      ModelsHolder::Get(&ModelsHolder::equipmentDamageModel);
  // No slots is an empty range to draw from: nothing wears and nothing is drawn.
  if (!armour || !model || armour->SlotCount() <= 0) return;
  // The upper bound is not drawn: 4 slots give 0 to 3. Empty slots take part, so a hit may wear
  // nothing even when other slots are filled.
  const int slot = GetEngine().GetRandom().RangeInt(0, armour->SlotCount());
  DamageEquipment(slot, model->EquipmentDamage());
}

void EquipmentDamageController::RestartDurabilityPenalty() {
  const Models::PlayerDeathModel* death = ModelsHolder::Get(&ModelsHolder::playerDeathModel);
  if (!death) return;
  const float share = death->EquipmentDurabilityRelativePenalty();
  // The penalty follows the item's maximum, not what is left: a share of 0.1 and a maximum of 200
  // cost 20, which breaks an item with 15 left. Without a maximum there is no penalty.
  auto penalty = [share](const inv::Item& item) -> std::optional<float> {
    const std::optional<float> max = item.GetFloat(ItemAttributes::DurabilityMax);
    if (!max) return std::nullopt;
    return share * *max;
  };
  if (inv::ItemSlotCollection* armour = PlayerSlots(ItemCollections::EquippedArmor)) {
    for (int slot = 0; slot < armour->SlotCount(); ++slot) {
      const std::shared_ptr<inv::Item> item = armour->GetItemAt(slot);
      if (!item) continue;
      if (const auto amount = penalty(*item)) DamageEquipment(slot, *amount);
    }
  }
  // The hand comes last, so returning on an empty hand skips no other wear.
  if (inv::ItemSlotCollection* hand = PlayerSlots(ItemCollections::EquippedWeapon)) {
    const std::shared_ptr<inv::Item> item = hand->GetItemAt(0);
    if (!item) return;
    if (const auto amount = penalty(*item)) DamageFPItem(*amount);
  }
}

// The log line needs no models; the sound and the message are each left out when their model is
// missing.
void EquipmentDamageController::Broken(const inv::Item& item) const {
  GetEngine().GetLog().Info(item.Name() + " broke");
  const ModelsHolder* holder = ModelsHolder::Instance();
  if (!holder) return;
  if (holder->generalSoundsModel) {
    holder->generalSoundsModel->PlaySound(holder->generalSoundsModel->Clips().itemBroken);
  }
  if (!holder->messageViewModel) return;
  auto* localization = GetEngine().GetServices().Find<engine::localization::Localization>();
  if (!localization) {
    holder->messageViewModel->ShowMessage(item.Name() + " broke.", MessageColor::Red);
    return;
  }
  // The name is translated first because it is inserted into the translated message; an item
  // without a key keeps its plain name.
  const std::optional<std::string> key = item.GetString(ItemAttributes::LocName);
  const std::string name =
      key ? localization->GetLocalizedString("Items Table", *key) : item.Name();
  holder->messageViewModel->ShowMessage(
      localization->GetLocalizedString("UI Table", "Key_Item_Broken", name), MessageColor::Red);
}

}  // namespace Controllers

}  // namespace Keldara
