#pragma once
// The main scene of the item tests: the game's own item content and string tables, the
// vital-stat models, the player with the four collections and the item user, a chest, the
// item actions in their sets, and a views system on a canvas for the quantity picker.

#include <gtest/gtest.h>

#include <memory>

#include "../game_fixture.h"
#include "engine/inventory/inventory.h"
#include "engine/inventory/inventory_registry.h"
#include "engine/inventory/item_content.h"
#include "engine/inventory/item_pickups.h"
#include "engine/localization/localization.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/pointer.h"
#include "engine/ui/widget_click.h"
#include "game/framework/views_system.h"
#include "game/inventory/character_inventory_bridge.h"
#include "game/inventory/consume_item.h"
#include "game/inventory/drop_item_action.h"
#include "game/inventory/equip_item_actions.h"
#include "game/inventory/inventory_types.h"
#include "game/inventory/item_action_panel.h"
#include "game/inventory/item_names.h"
#include "game/inventory/item_user.h"
#include "game/inventory/loot_object_settings.h"
#include "game/inventory/move_item_action.h"
#include "game/inventory/my_inventory.h"
#include "game/inventory/quantity_picker.h"
#include "game/survival/vital_stats.h"

namespace Keldara::Testing {

namespace inv = engine::inventory;

class ItemsFixture : public GameFixture {
 protected:
  ItemsFixture() {
    inv::LoadItemContentDirectory(registry, KELDARA_SOURCE_DIR "/content/items");
    engine.GetServices().Add<inv::InventoryRegistry>(registry);
    localization = std::make_unique<engine::localization::Localization>(
        engine.GetLog(), KELDARA_SOURCE_DIR "/content/localization");
    engine.GetServices().Add<engine::localization::Localization>(*localization);

    holder->playerHealthModel = AddModel<Models::PlayerHealthModel>("PlayerHealthModel");
    holder->playerFoodModel = AddModel<Models::PlayerFoodModel>("PlayerFoodModel");
    holder->playerWaterModel = AddModel<Models::PlayerWaterModel>("PlayerWaterModel");
    holder->playerManaModel = AddModel<Models::PlayerManaModel>("PlayerManaModel");
    holder->consumeItemModel = AddModel<Models::ConsumeItemModel>("ConsumeItemModel");
    holder->moveToOtherInventoryActionModel =
        AddModel<Models::MoveToOtherInventoryActionModel>("MoveToOtherInventoryActionModel");

    BuildViews();
    {
      engine::Scene::Construction hold(*scene);
      player = scene->CreateObject("Player");
      auto* inventory = player->AddComponent<MyInventory>();
      inventory->inventoryName = "Player";
      inventory->maxStacks = 6;
      inventory->collections = {{"EquippedWeapon", 0, 99, {{"Hand", {"HandEquipment"}}}},
                                {"EquippedArmor",
                                 0,
                                 99,
                                 {{"Helmet", {"Helmet"}},
                                  {"Chest", {"ChestArmor"}},
                                  {"Legs", {"LegArmor"}},
                                  {"Boots", {"Boots"}}}},
                                {"Equippable", 1, 99, {}}};
      user = player->AddComponent<ItemUserComponent>();
      player->AddComponent<CharacterInventoryBridge>();

      chestObject = scene->CreateObject("Chest");
      chestObject->AddComponent<MyInventory>()->maxStacks = 2;
      chestSettings = chestObject->AddComponent<LootObjectSettings>();

      engine::GameObject* actions = scene->CreateObject("ItemActions");
      consume = actions->AddComponent<ConsumeItemActions>();
      armour = scene->CreateObject("Armour", actions)->AddComponent<ArmorEquipUnequipItemAction>();
      hand = scene->CreateObject("Hand", actions)
                 ->AddComponent<LocalizedCharacterEquipUnequipItemAction>();
      drop = scene->CreateObject("Drop", actions)->AddComponent<DropAtPositionItemAction>();
      move = scene->CreateObject("Move", actions)->AddComponent<MoveToOtherInventoryItemAction>();
      sets = scene->CreateObject("Sets", actions)->AddComponent<ItemActionSetsConfig>();
      sets->actionSets = {{{"Consumable"}, {consume, drop, move}},
                          {{"Armor"}, {armour, drop, move}},
                          {{"HandEquipment"}, {hand, drop, move}},
                          {{}, {drop, move}}};
    }
    holder->playerGO = player;
    engine.Tick(0.0);
  }

 public:
  ~ItemsFixture() override {
    // Items and actions go before the content and the string tables they point into.
    for (engine::GameObject* root : scene->Roots()) scene->DestroyImmediate(root);
    engine.GetServices().Remove<engine::localization::Localization>();
    engine.GetServices().Remove<inv::InventoryRegistry>();
  }

 protected:
  void BuildViews() {
    canvas = &engine::ui::BuildStandardCanvas(*scene);
    engine::GameObject* o = scene->CreateObject("Views");
    o->SetActive(false);
    views = o->AddComponent<ViewsSystem>();
    views->viewsPoolTransform = canvas->Pool();
    for (auto [mine, theirs] : {std::pair{LayerID::Base, engine::ui::LayerID::Base},
                                {LayerID::Window, engine::ui::LayerID::Window},
                                {LayerID::Popup, engine::ui::LayerID::Popup}}) {
      views->layers.Set(mine, canvas->Layer(theirs));
    }
    ViewsProvider::ProviderDictionary templates;
    templates.Set(ViewID::QuantityPickerPopup, "QuantityPickerPopup");
    views->viewsProvider = ViewsProvider(templates);
    RegisterInventoryViews(viewsRegistry);
    views->registry = &viewsRegistry;
    o->SetActive(true);
  }

  inv::Inventory& PlayerInventory() { return *FindInventory(*player); }
  inv::ItemCollection& Main() { return PlayerInventory().MainCollection(); }
  inv::ItemSlotCollection& Slots(std::string_view name) {
    return *PlayerInventory().GetSlotCollection(name);
  }
  inv::Inventory& Chest() { return *FindInventory(*chestObject); }
  const inv::ItemDefinition& Def(const char* name) { return *registry.FindDefinition(name); }

  // Adds to the player's main collection and returns the stack's information.
  inv::ItemInfo Give(const char* name, int amount) { return Main().AddItem(Def(name), amount); }
  int Count(const inv::ItemCollection& c, const char* name) {
    return c.GetDefinitionAmount(Def(name));
  }
  // Fills the main collection's free stacks with wood.
  void FillMain() {
    while (!Main().AddItem(Def("Wood"), 50).IsEmpty()) {
    }
  }
  void OpenLootWindow() {
    holder->moveToOtherInventoryActionModel->SetInventory1(&PlayerInventory());
    holder->moveToOtherInventoryActionModel->SetInventory2(&Chest());
  }
  Views::QuantityPickerPopupView* Picker() {
    const auto& shown = views->ActiveViews();
    const auto it = shown.find(ViewConfigID::QuantityPickerPopup);
    if (it == shown.end() || it->second.empty()) return nullptr;
    return dynamic_cast<Views::QuantityPickerPopupView*>(it->second.back());
  }
  // Sets the open picker's slider and presses its OK button through the pointer routing.
  void PickAndOk(float value) {
    Views::QuantityPickerPopupView* picker = Picker();
    ASSERT_NE(picker, nullptr);
    picker->slider->SetValue(value);
    ASSERT_TRUE(Tap(picker->okButton->Object()));
  }
  // A press and a release at the middle of a widget, through the canvas's pointer routing;
  // true when the widget took the click. (A button that hides its popup is switched off once
  // the click is done, so the check comes from the release itself.)
  bool Tap(engine::GameObject& widget) {
    canvas->Layout();
    auto* input = canvas->Object().GetComponent<engine::ui::PointerInput>();
    const glm::vec2 at = engine::ui::RectOf(widget).VisibleRect().Center();
    input->Press(engine::ui::PointerInput::kScripted, at);
    return input->Release(engine::ui::PointerInput::kScripted, at) == &widget;
  }
  std::vector<engine::GameObject*> Pickups() {
    std::vector<engine::GameObject*> out;
    for (auto* p : scene->FindComponents<inv::ItemPickup>()) out.push_back(&p->Object());
    return out;
  }

  inv::InventoryRegistry registry;
  std::unique_ptr<engine::localization::Localization> localization;
  engine::ui::Canvas* canvas = nullptr;
  ViewsSystem* views = nullptr;
  ViewsRegistry viewsRegistry;
  engine::GameObject* player = nullptr;
  engine::GameObject* chestObject = nullptr;
  LootObjectSettings* chestSettings = nullptr;
  ItemUserComponent* user = nullptr;
  ConsumeItemActions* consume = nullptr;
  ArmorEquipUnequipItemAction* armour = nullptr;
  LocalizedCharacterEquipUnequipItemAction* hand = nullptr;
  DropAtPositionItemAction* drop = nullptr;
  MoveToOtherInventoryItemAction* move = nullptr;
  ItemActionSetsConfig* sets = nullptr;
};

}  // namespace Keldara::Testing
