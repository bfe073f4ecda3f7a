/*
 * Fills the inventory window with item cells and the player's figures and keeps them current while
 * it is open. Show binds each container to the player's inventory, writes all figures once, then
 * subscribes so that a change in a model rewrites the figures that depend on it; Hide undoes this.
 * The two collection pointers and the subscriptions are held only between the two calls. A tap on
 * a cell runs through Selected, which passes the item to the action panel.
 */
#include "game/items/inventory_window.h"

#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/inventory/inventory.h"
#include "engine/localization/localization.h"
#include "engine/ui/graphics.h"
#include "game/combat/attack_damage.h"
#include "game/combat/damage.h"
#include "game/combat/player_damageable.h"
#include "game/framework/models_holder.h"
#include "game/framework/views_system.h"
#include "game/inventory/item_action_panel.h"
#include "game/inventory/item_names.h"
#include "game/inventory/item_user.h"
#include "game/inventory/my_inventory.h"
#include "game/progression/leveling.h"
#include "game/survival/vital_stats.h"

namespace Keldara {

namespace Controllers {

namespace inv = engine::inventory;

namespace {

// "current/maximum", both rounded with group separators.
std::string OfMaximum(float value, float maximum) {
  return engine::FormatN0(value) + "/" + engine::FormatN0(maximum);
}

// A view may leave out a text; its figure is then skipped.
void Write(engine::ui::Text* text, const std::string& value) {
  if (text) text->SetValue(value);
}

// Looks at the item's own category by name, not at parent categories. An item with no category, or
// with one other than these two, counts as melee.
AttackType AttackTypeOf(const inv::Item& item) {
  const inv::ItemCategory* category = item.Category();
  if (category && category->Name() == ItemCategories::MagicWeapon) return AttackType::Magic;
  if (category && category->Name() == ItemCategories::RangedWeapon) return AttackType::Range;
  return AttackType::Melee;
}

}  // namespace

void PlayerInventoryViewController::Show() {
  inv::Inventory* inventory = FindPlayerInventory();
  if (!inventory) {
    GetEngine().GetLog().Error("There is no player inventory for the inventory window");
    return;
  }
  equippedWeapon = inventory->GetSlotCollection(ItemCollections::EquippedWeapon);
  equippable = inventory->GetCollection(ItemCollections::Equippable);
  for (std::size_t i = 0; i < View->containers.size(); ++i) {
    inv::ItemSlotsContainer* container = View->containers[i];
    if (!container) continue;
    // Cleared before the subscription below, so dropping an old selection does not reach Selected.
    container->Select(-1);
    container->SetInventory(inventory);
    container->Draw();
    // The index is captured by value, so Selected knows which container was tapped after the loop
    // has ended.
    subscriptions += container->OnItemSelected.Subscribe(
        [this, i](const inv::ItemInfo& info) { Selected(i, info); });
  }
  if (View->actionPanel && View->actionPanel->model) View->actionPanel->model->Clear();
  // Without this the texts would wait for the first change of each model.
  SetupAll();

  const ModelsHolder* holder = ModelsHolder::Instance();
  if (holder) {
    if (holder->playerHealthModel)
      subscriptions += holder->playerHealthModel->OnChanged().Subscribe([this] { SetupHealth(); });
    if (holder->playerFoodModel)
      subscriptions += holder->playerFoodModel->OnChanged().Subscribe([this] { SetupFood(); });
    if (holder->playerWaterModel)
      subscriptions += holder->playerWaterModel->OnChanged().Subscribe([this] { SetupWater(); });
    if (holder->playerArmorModel)
      subscriptions += holder->playerArmorModel->OnArmorChanged.Subscribe([this] { SetupArmor(); });
    if (holder->playerStaminaModel) {
      subscriptions +=
          holder->playerStaminaModel->OnChanged().Subscribe([this] { SetupStamina(); });
    }
    if (holder->playerAttackCriticalModel) {
      subscriptions += holder->playerAttackCriticalModel->OnCriticalChanceChanged.Subscribe(
          [this] { SetupCritChance(); });
    }
    if (holder->levelingModel) {
      // The experience figure names the next level's need, so a new level changes it too.
      subscriptions += holder->levelingModel->OnLevelChanged.Subscribe([this] {
        SetupLevel();
        SetupExperience();
      });
      subscriptions +=
          holder->levelingModel->OnExperienceChanged.Subscribe([this] { SetupExperience(); });
    }
  }
  if (equippedWeapon)
    subscriptions += equippedWeapon->OnUpdate().Subscribe([this] { SetupAttack(); });
  // Closing goes through the views system; when there is none, the event does nothing.
  subscriptions += View->OnClose.Subscribe([this] {
    if (ViewsSystem* views = ViewsSystem::Instance()) views->Hide(View);
  });
}

void PlayerInventoryViewController::Hide() {
  // Comes before the check of View, since the models hold these callbacks whether or not there is
  // a view, and before the containers are emptied, so that nothing they raise reaches Selected.
  subscriptions.Clear();
  if (!View) return;
  for (inv::ItemSlotsContainer* container : View->containers) {
    if (container) container->SetInventory(nullptr);
  }
  if (View->actionPanel && View->actionPanel->model) View->actionPanel->model->Clear();
  // From here until the next Show, WeaponAttack finds no item and returns 0.
  equippedWeapon = nullptr;
  equippable = nullptr;
}

void PlayerInventoryViewController::Selected(std::size_t index, const inv::ItemInfo& info) {
  // With three containers and a tap in container 1, containers 0 and 2 drop their selection; the
  // tapped one keeps its own.
  for (std::size_t i = 0; i < View->containers.size(); ++i) {
    if (i != index && View->containers[i]) View->containers[i]->Select(-1);
  }
  Models::ItemActionPanelModel* panel = View->actionPanel ? View->actionPanel->model : nullptr;
  if (panel) panel->Select(info, FindPlayerItemUser());
}

void PlayerInventoryViewController::SetupAll() {
  SetupHealth();
  SetupFood();
  SetupWater();
  SetupAttack();
  SetupArmor();
  SetupStamina();
  SetupCritChance();
  SetupLevel();
  SetupExperience();
}

// Without a model the text stays as it is, as for food, water and stamina; armour and critical
// chance are written as 0 instead.
void PlayerInventoryViewController::SetupHealth() {
  if (const auto* m = ModelsHolder::Get(&ModelsHolder::playerHealthModel))
    Write(View->healthText, OfMaximum(m->Health(), m->Maximum()));
}

void PlayerInventoryViewController::SetupFood() {
  if (const auto* m = ModelsHolder::Get(&ModelsHolder::playerFoodModel))
    Write(View->foodText, OfMaximum(m->Food(), m->Maximum()));
}

void PlayerInventoryViewController::SetupWater() {
  if (const auto* m = ModelsHolder::Get(&ModelsHolder::playerWaterModel))
    Write(View->waterText, OfMaximum(m->Water(), m->Maximum()));
}

void PlayerInventoryViewController::SetupStamina() {
  // The maximum only: the window shows what the player can spend, not what is left.
  if (const auto* m = ModelsHolder::Get(&ModelsHolder::playerStaminaModel))
    Write(View->staminaText, engine::FormatN0(m->Maximum()));
}

void PlayerInventoryViewController::SetupArmor() {
  const auto* m = ModelsHolder::Get(&ModelsHolder::playerArmorModel);
  Write(View->armorText, engine::FormatN0(m ? m->Armor() : 0));
}

// The chance is taken as percent already: 15 is written as "15%", while 0.15 would be rounded to
// "0%".
void PlayerInventoryViewController::SetupCritChance() {
  const auto* m = ModelsHolder::Get(&ModelsHolder::playerAttackCriticalModel);
  Write(View->critChanceText, engine::FormatN0(m ? m->CriticalChance() : 0) + "%");
}

void PlayerInventoryViewController::SetupAttack() {
  Write(View->attackText, engine::FormatN0(WeaponAttack()));
}

float PlayerInventoryViewController::WeaponAttack() const {
  std::shared_ptr<inv::Item> item = equippedWeapon ? equippedWeapon->GetItemAt(0) : nullptr;
  if (!item && equippable && !equippable->Stacks().empty())
    item = equippable->Stacks().front().item;
  if (!item) return 0;
  const float attack = item->GetFloat(ItemAttributes::Attack).value_or(0);
  const auto* damage = ModelsHolder::Get(&ModelsHolder::playerAttackDamageModel);
  // With no damage model the bare attribute is shown, without bonuses.
  if (!damage) return attack;
  const CalculateDamageResult result = damage->CalculateDamage(attack, AttackTypeOf(*item));
  // The calculation is the one used for real blows and may roll a critical hit, which would make
  // the figure jump between redraws. A critical result of 48 is shown as 24, and a plain result of
  // 24 stays 24.
  return result.isCritical ? result.damage / 2 : result.damage;
}

void PlayerInventoryViewController::SetupLevel() {
  const auto* leveling = ModelsHolder::Get(&ModelsHolder::levelingModel);
  if (!leveling) return;
  auto* localization = GetEngine().GetServices().Find<engine::localization::Localization>();
  // Without the localization service the key itself is shown, as in "Key_Lvl 7".
  const std::string label =
      localization ? localization->GetLocalizedString("UI Table", "Key_Lvl") : "Key_Lvl";
  Write(View->levelText, label + " " + std::to_string(leveling->PlayerLevel()));
}

void PlayerInventoryViewController::SetupExperience() {
  const auto* leveling = ModelsHolder::Get(&ModelsHolder::levelingModel);
  if (!leveling) return;
  PlayerLevelInfo next;
  // The level info is read only after a true result; false is taken as the highest level reached.
  if (!leveling->TryGetNexLevelInfo(next)) {
    Write(View->experienceText, "Max Level");
    return;
  }
  Write(View->experienceText,
        std::to_string(leveling->PlayerExperience()) + " / " + std::to_string(next.experience));
}

}  // namespace Controllers

// The name is a plain string, so renaming the class does not change it.
void RegisterInventoryWindowViews(ViewsRegistry& views) {
  views.AddController<Controllers::PlayerInventoryViewController>("PlayerInventoryViewController");
}

}  // namespace Keldara
