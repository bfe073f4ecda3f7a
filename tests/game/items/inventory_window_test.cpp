// The player's inventory window over the shipped parts it reads (survival, combat, inventory,
// progression): its figures, its grids of the player's collections with the wear bars the
// item cells carry, the actions of a selected item, and the hotbar moving in and out.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../inventory/items_fixture.h"
#include "engine/audio/audio_module.h"
#include "engine/ui/graphics.h"
#include "game/combat/attack_damage.h"
#include "game/combat/combat_module.h"
#include "game/combat/player_damageable.h"
#include "game/inventory/hotbar.h"
#include "game/inventory/item_cells.h"
#include "game/inventory/player_inventory_view.h"
#include "game/items/equipment_damage.h"
#include "game/items/inventory_window.h"
#include "game/progression/leveling.h"
#include "game/progression/progression_module.h"

namespace Keldara {
namespace {

namespace inv = engine::inventory;

std::vector<engine::Module> WindowModules() {
  return {engine::tween::TweenModule(),
          engine::ui::UiModule(),
          engine::localization::LocalizationModule(),
          engine::audio::AudioModule(),
          engine::inventory::InventoryModule(),
          FrameworkModule(),
          SurvivalModule(),
          InventoryModule(),
          CombatModule(),
          ProgressionModule()};
}

class InventoryWindow : public Testing::ItemsFixture {
 protected:
  InventoryWindow()
      : ItemsFixture(WindowModules(), {"framework.json", "survival.json", "combat.json",
                                       "inventory.json", "progression.json"}) {
    RegisterInventoryWindowViews(viewsRegistry);
    // The controllers the window's figures and the wear need (the controllers system is
    // not among these parts).
    scene->Find("Controllers/PlayerAttackDamageController")->SetActive(true);
    scene->Find("Controllers/ActivateHotbarView")->SetActive(true);
    engine::GameObject* wearModel = scene->CreateObject("EquipmentDamageModel", &holder->Object());
    holder->equipmentDamageModel = wearModel->AddComponent<Models::EquipmentDamageModel>();
    scene->CreateObject("EquipmentDamageController")
        ->AddComponent<Controllers::EquipmentDamageController>();
    engine.Tick(1.0 / 60.0);
  }

  Views::PlayerInventoryView* Open() {
    return views->Show<Views::PlayerInventoryView>(ViewConfigID::PlayerInventory);
  }
  static std::string TextOf(const engine::ui::Text* text) { return text ? text->Value() : "?"; }
  std::vector<std::string> Figures(const Views::PlayerInventoryView& w) {
    return {TextOf(w.healthText),     TextOf(w.foodText),  TextOf(w.waterText),
            TextOf(w.attackText),     TextOf(w.armorText), TextOf(w.staminaText),
            TextOf(w.critChanceText), TextOf(w.levelText), TextOf(w.experienceText)};
  }
  // The cell of a grid ("Main", "Hand", "Armor") and its durability bar.
  static engine::GameObject& Cell(Views::PlayerInventoryView& w, const std::string& path) {
    return *w.ViewObject().Find("Panel/" + path);
  }
  static Views::DurabilityItemView& Bar(Views::PlayerInventoryView& w, const std::string& path) {
    return *Cell(w, path).GetComponent<Views::DurabilityItemView>();
  }
  IView* HotbarView() {
    const auto it = views->ActiveViews().find(ViewConfigID::Hotbar);
    return it == views->ActiveViews().end() || it->second.empty() ? nullptr : it->second.back();
  }
};

using Strings = std::vector<std::string>;

TEST_F(InventoryWindow, ShowsThePlayersFiguresAndFollowsThem) {
  Views::PlayerInventoryView* window = Open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Figures(*window),
            (Strings{"100/100", "100/100", "100/100", "0", "0", "100", "5%", "Lvl 1", "0 / 500"}));
  holder->playerHealthModel->SetHealth(37.4F);
  holder->playerArmorModel->SetEquipmentArmorBonus(1234.6F);
  holder->playerAttackCriticalModel->SetEquipmentCriticalChanceBonus(2);
  holder->levelingModel->SetPlayerExperience(120);
  // With nothing in the hand the attack is the first item of "Equippable": a sword's 14.
  PlayerInventory().GetCollection(ItemCollections::Equippable)->AddItem(Def("Sword"), 1);
  Slots(ItemCollections::EquippedWeapon).AddItem(Def("HuntingBow"), 1);  // 12, then the hand
  EXPECT_EQ(Figures(*window), (Strings{"37/100", "100/100", "100/100", "12", "1,235", "100", "7%",
                                       "Lvl 1", "120 / 500"}));
  Slots(ItemCollections::EquippedWeapon).RemoveItemAt(0);
  EXPECT_EQ(TextOf(window->attackText), "14");
  holder->levelingModel->SetPlayerLevel(40);
  EXPECT_EQ(TextOf(window->experienceText), "Max Level");

  // Hidden, it follows nothing.
  views->Hide(window);
  holder->playerHealthModel->SetHealth(80);
  EXPECT_EQ(TextOf(window->healthText), "37/100");
}

TEST_F(InventoryWindow, TheHotbarMovesIntoTheWindowAndBackWhenTheWindowCloses) {
  ASSERT_NE(HotbarView(), nullptr);
  EXPECT_EQ(HotbarView()->ViewObject().Parent(), canvas->Layer(engine::ui::LayerID::Base));
  Views::PlayerInventoryView* window = Open();
  ASSERT_NE(window, nullptr);
  ASSERT_NE(HotbarView(), nullptr);
  EXPECT_EQ(HotbarView()->ViewObject().Parent(), window->hotbarHolder);
  ASSERT_TRUE(engine::ui::ClickWidget(window->ViewObject(), "Panel/Close"));
  EXPECT_FALSE(views->IsShow(ViewConfigID::PlayerInventory));
  ASSERT_NE(HotbarView(), nullptr);
  EXPECT_EQ(HotbarView()->ViewObject().Parent(), canvas->Layer(engine::ui::LayerID::Base));
  EXPECT_EQ(views->ActiveViews().at(ViewConfigID::Hotbar).size(), 1U);
}

TEST_F(InventoryWindow, ItsCellsShowEachItemsWearAndFollowItAsItWears) {
  const inv::ItemInfo sword = Give("Sword", 1);
  Give("Wood", 5);
  const std::shared_ptr<inv::Item> hatchet =
      Slots(ItemCollections::EquippedWeapon).AddItem(Def("Hatchet"), 1).item;
  Views::PlayerInventoryView* window = Open();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(Bar(*window, "Main/Slot0").IsShown());
  EXPECT_FLOAT_EQ(Bar(*window, "Main/Slot0").Fill(), 1);
  EXPECT_FALSE(Bar(*window, "Main/Slot1").IsShown());  // wood
  EXPECT_FALSE(Bar(*window, "Main/Slot2").IsShown());  // an empty cell
  EXPECT_TRUE(Bar(*window, "Hand/Slot0").IsShown());

  // Each use of the item in hand wears it through the wear controller; the hand's bar follows.
  holder->equipmentDamageModel->equipmentDamage = 30;
  holder->equipmentDamageModel->FPItemUsed(hatchet->Definition());
  holder->equipmentDamageModel->FPItemUsed(hatchet->Definition());
  EXPECT_FLOAT_EQ(Bar(*window, "Hand/Slot0").Fill(), 0.6F);
  // An item with "Durability" but without "DurabilityMax" wears and shows no bar.
  ASSERT_TRUE(sword.item->SetOverride("DurabilityMax", inv::AttributeValue(std::string("none"))));
  Main().AddItem(Def("Apple"), 1);  // any change of the collection draws it again
  EXPECT_FALSE(Bar(*window, "Main/Slot0").IsShown());
  ASSERT_TRUE(sword.item->RemoveOverride("DurabilityMax"));

  // A tap selects the sword; its first action puts it in the hand and the hatchet, with its
  // wear, back into the main collection.
  ASSERT_TRUE(engine::ui::ClickWidget(window->ViewObject(), "Panel/Main/Slot0"));
  ASSERT_NE(window->actionPanel, nullptr);
  ASSERT_FALSE(window->actionPanel->Buttons().empty());
  EXPECT_EQ(
      window->actionPanel->Buttons().front()->Object().GetComponent<engine::ui::Text>()->Value(),
      "Equip");
  ASSERT_TRUE(engine::ui::ClickWidget(window->actionPanel->Object(), "ActionButton0"));
  EXPECT_EQ(Slots(ItemCollections::EquippedWeapon).GetItemAt(0), sword.item);
  EXPECT_FLOAT_EQ(Bar(*window, "Hand/Slot0").Fill(), 1);
  const inv::ItemInfo back = Main().GetItemInfo(*hatchet);
  ASSERT_FALSE(back.IsEmpty());
  EXPECT_FLOAT_EQ(Bar(*window, "Main/Slot" + std::to_string(back.stackIndex)).Fill(), 0.6F);
}

}  // namespace
}  // namespace Keldara
