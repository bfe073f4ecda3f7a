#pragma once
// The controller of the player's inventory window. The window itself is the inventory's
// (game/inventory/player_inventory_view.h); its controller comes here, after combat and
// progression, because the figures it shows are theirs: attack, armour and critical chance,
// level and experience, beside the vital stats.

#include "engine/core/event.h"
#include "engine/inventory/item_info.h"
#include "game/framework/views.h"
#include "game/inventory/player_inventory_view.h"

namespace engine::inventory {
class ItemCollection;
class ItemSlotCollection;
}  // namespace engine::inventory

namespace Keldara {

namespace Controllers {

class PlayerInventoryViewController : public ViewControllerBase<Views::PlayerInventoryView> {
 public:
  // The weapon attack figure: the item in hand, else the first of "Equippable", through the
  // player's attack damage (halved when that calculation rolled a critical hit).
  float WeaponAttack() const;

 protected:
  void Show() override;
  void Hide() override;

 private:
  void SetupAll();
  void SetupHealth();
  void SetupFood();
  void SetupWater();
  void SetupAttack();
  void SetupArmor();
  void SetupStamina();
  void SetupCritChance();
  void SetupLevel();
  void SetupExperience();
  // A tap on a cell of container `index`: the others drop their selection and the action
  // panel shows what the item allows.
  void Selected(std::size_t index, const engine::inventory::ItemInfo& info);

  engine::inventory::ItemSlotCollection* equippedWeapon = nullptr;
  engine::inventory::ItemCollection* equippable = nullptr;
  engine::Subscriptions subscriptions;
};

}  // namespace Controllers

void RegisterInventoryWindowViews(ViewsRegistry& views);

}  // namespace Keldara
