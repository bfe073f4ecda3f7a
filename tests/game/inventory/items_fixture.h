#pragma once
// The item tests' main scene: the shipped framework, survival and inventory parts (the
// models, the item actions in their sets, the canvas and views system for the quantity
// picker) with the modules they are made of (item content, string tables, view templates),
// a player and the stash.
//
// The shipped player and stash are also made of the character's body, combat and the
// world's aiming and interaction, modules this subsystem comes before; so the player and
// the stash here are objects of their own carrying only the inventory components, each
// with the values its shipped part gives it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../game_fixture.h"
#include "engine/inventory/inventory.h"
#include "engine/inventory/inventory_module.h"
#include "engine/inventory/inventory_registry.h"
#include "engine/inventory/item_pickups.h"
#include "engine/localization/localization.h"
#include "engine/localization/localization_module.h"
#include "engine/tween/tween_module.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/pointer.h"
#include "engine/ui/ui_module.h"
#include "engine/ui/widget_click.h"
#include "game/framework/framework_module.h"
#include "game/framework/views_system.h"
#include "game/inventory/character_inventory_bridge.h"
#include "game/inventory/consume_item.h"
#include "game/inventory/drop_item_action.h"
#include "game/inventory/equip_item_actions.h"
#include "game/inventory/inventory_module.h"
#include "game/inventory/inventory_types.h"
#include "game/inventory/item_action_panel.h"
#include "game/inventory/item_names.h"
#include "game/inventory/item_user.h"
#include "game/inventory/localized_item_action.h"
#include "game/inventory/loot_object_settings.h"
#include "game/inventory/move_item_action.h"
#include "game/inventory/my_inventory.h"
#include "game/inventory/quantity_picker.h"
#include "game/survival/survival_module.h"
#include "game/survival/vital_stats.h"

namespace Keldara::Testing {

namespace inv = engine::inventory;

inline std::vector<engine::Module> ItemModules() {
  return {engine::tween::TweenModule(),
          engine::ui::UiModule(),
          engine::localization::LocalizationModule(),
          engine::inventory::InventoryModule(),
          FrameworkModule(),
          SurvivalModule(),
          InventoryModule()};
}

// The loot containers' open action belongs to the world, a subsystem after this one, but
// the inventory part lists it in its action sets: a plain action stands in for it under its
// content name. It opens nothing (the tests here open no container).
class OpenActionStandIn : public LocalizedItemAction {
 public:
  OpenActionStandIn() : LocalizedItemAction("Open", "Key_Open") {}
  bool CanUse(const inv::ItemInfo& /*info*/, inv::ItemUser* /*user*/) override { return false; }
  void Invoke(const inv::ItemInfo& /*info*/, inv::ItemUser* /*user*/) override {}
};

class ItemsFixture : public ContentFixture {
 protected:
  // `modules`: the item modules, or a list that goes on to later ones (the world's tests);
  // `parts`: the shipped parts, in the main scene's order (later subsystems add theirs).
  explicit ItemsFixture(const std::vector<engine::Module>& modules = ItemModules(),
                        const std::vector<std::string>& parts = {"framework.json", "survival.json",
                                                                 "inventory.json"})
      : ContentFixture(modules),
        registry(*engine.GetServices().Find<inv::InventoryRegistry>()),
        localization(engine.GetServices().Find<engine::localization::Localization>()) {
    if (!types.Find("OpenItemActions")) types.Register<OpenActionStandIn>("OpenItemActions");
    BuildParts(
        parts,
        [](engine::Scene& s) {
          // The shipped pickup template is made of the world's types; without it the action
          // drops the same pickup built in code.
          s.Find("ItemActions/Drop")
              ->GetComponent<DropAtPositionItemAction>()
              ->pickupTemplate.clear();
        },
        [this](engine::Scene& s) {
          player = s.CreateObject("Player");
          AddComponentsOf("player.json", "Player",
                          {"MyInventory", "ItemUserComponent", "CharacterInventoryBridge"},
                          *player);
          chestObject = s.CreateObject("Stash");
          AddComponentsOf("world.json", "Stash", {"MyInventory", "LootObjectSettings"},
                          *chestObject);
        });
    user = player->GetComponent<ItemUserComponent>();
    chestSettings = chestObject->GetComponent<LootObjectSettings>();
    canvas = scene->Find("Canvas")->GetComponent<engine::ui::Canvas>();
    views = scene->Find("Views")->GetComponent<ViewsSystem>();
    consume = Action<ConsumeItemActions>("Consume");
    armour = Action<ArmorEquipUnequipItemAction>("EquipArmor");
    hand = Action<LocalizedCharacterEquipUnequipItemAction>("EquipHand");
    drop = Action<DropAtPositionItemAction>("Drop");
    move = Action<MoveToOtherInventoryItemAction>("Move");
    sets = scene->Find("ItemActions")->GetComponent<ItemActionSetsConfig>();
    engine.Tick(0.0);
  }

  template <typename T>
  T* Action(const std::string& name) {
    return scene->Find("ItemActions/" + name)->GetComponent<T>();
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
  // Fills a collection's free stacks (and the room its wood stacks have left) with wood.
  void Fill(inv::ItemCollection& collection) {
    while (!collection.AddItem(Def("Wood"), 50).IsEmpty()) {
    }
  }
  void FillMain() { Fill(Main()); }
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

  inv::InventoryRegistry& registry;
  engine::localization::Localization* localization;
  engine::ui::Canvas* canvas = nullptr;
  ViewsSystem* views = nullptr;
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
