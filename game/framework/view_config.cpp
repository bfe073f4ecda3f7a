/*
 * Holds the fixed table that ties each view configuration to its view id, class names and layer.
 * Datas() builds it on the first call and returns the same map afterwards; GetConfigData() looks
 * up one row in it. A configuration is not the same as a view: several rows can share a view class
 * and differ in controller or layer. A new ViewConfigID needs a row here, or its lookup gives
 * null.
 */
#include "game/framework/view_config.h"

namespace Keldara {

const std::map<ViewConfigID, ViewConfigData>& ViewsMapper::Datas() {
  using C = ViewConfigID;
  using V = ViewID;
  using L = LayerID;
  // A function-local static runs this lambda once, even when several threads make the first call
  // together. The map is const afterwards, so references and pointers to its rows stay valid until
  // the program's statics are destroyed.
  static const std::map<ViewConfigID, ViewConfigData> datas = [] {
    std::map<ViewConfigID, ViewConfigData> d;
    // The key is taken from the row itself, so the two cannot disagree. emplace() keeps an
    // existing entry, so a second row with the same id would be dropped silently.
    auto add = [&d](ViewConfigData row) { d.emplace(row.viewConfigID, row); };
    // Values are matched to the ViewConfigData fields by position: configuration, view, view
    // class, controller class, layer. Both class names are string views, so swapping them would
    // still compile. They point at string literals, which live as long as the program; a temporary
    // string here would leave them dangling.
    add({C::ControllButtons, V::ControllButtons, "ControllButtonsView",
         "ControllButtonsViewController", L::ButtonsSafeArea});
    add({C::PlayerInventory, V::PlayerInventory, "PlayerInventoryView",
         "PlayerInventoryViewController", L::Window});
    add({C::InventoryButton, V::InventoryButton, "InventoryButtonView",
         "InventoryButtonViewController", L::ButtonsSafeArea});
    add({C::PlayerIndicators, V::PlayerIndicators, "PlayerIndicatorsView",
         "PlayerIndicatorsViewController", L::ButtonsSafeArea});
    // The only row on the First layer. Code that looks up a controller by name must allow for the
    // empty string here.
    add({C::EnemyHealth, V::EnemyHealth, "EnemyHealthView", "", L::First});
    add({C::DefaultCursor, V::DefaultCursor, "DefaultCursorView", "", L::Base});
    add({C::Experience, V::Experience, "ExperienceView", "ExperienceViewController", L::Base});
    add({C::Message, V::Message, "MessageView", "MessageViewController", L::Base});
    // Five configurations share InteractCursorView, each with its own controller: this one,
    // PickupCursor, CraftMachineCursor, SleepCursor and MainQuestInteractableCursor. The two
    // enumerations therefore drift apart and must not be cast into each other: Settings is 34 as a
    // ViewConfigID but 30 as a ViewID.
    add({C::LootCursor, V::InteractCursor, "InteractCursorView", "LootCursorViewController",
         L::Base});
    add({C::PickupCursor, V::InteractCursor, "InteractCursorView", "PickupCursorViewController",
         L::Base});
    add({C::Craft, V::Craft, "CraftView", "CraftViewController", L::Window});
    add({C::CraftButton, V::CraftButton, "CraftButtonView", "CraftButtonViewController",
         L::ButtonsSafeArea});
    add({C::LootInventory, V::LootInventory, "LootInventoryView", "LootInventoryViewController",
         L::Window});
    add({C::Hotbar, V::Hotbar, "HotbarView", "HotbarViewController", L::Base});
    // Same view and controller classes as Hotbar; only the layer differs, Window in place of Base.
    add({C::HotbarWindow, V::Hotbar, "HotbarView", "HotbarViewController", L::Window});
    add({C::InventoryMonitor, V::InventoryMonitor, "InventoryMonitorView", "", L::Popup});
    add({C::PlayerAttributes, V::PlayerAttributes, "PlayerAttributesView",
         "PlayerAttributesViewController", L::Window});
    add({C::QuestionPopup, V::QuestionPopup, "QuestionPopupView", "QuestionPopupViewController",
         L::Popup});
    add({C::CraftMachineCursor, V::InteractCursor, "InteractCursorView",
         "CraftMachineCursorViewController", L::Base});
    add({C::CraftMachine, V::CraftMachine, "CraftMachineView", "CraftMachineViewController",
         L::Window});
    add({C::RecipesPopup, V::RecipesPopup, "RecipesPopupView", "RecipesPopupViewController",
         L::Popup});
    add({C::Death, V::Death, "DeathView", "DeathViewController", L::Popup});
    add({C::QuantityPickerPopup, V::QuantityPickerPopup, "QuantityPickerPopupView",
         "QuantityPickerPopupViewController", L::Popup});
    add({C::PlaceBuilding, V::PlaceBuilding, "PlaceBuildingView", "PlaceBuildingViewController",
         L::Base});
    add({C::MainMenu, V::MainMenu, "MainMenuView", "MainMenuViewController", L::Window});
    add({C::TalentsButton, V::TalentsButton, "TalentsButtonView", "TalentsButtonViewController",
         L::ButtonsSafeArea});
    add({C::Coins, V::Coins, "CoinsView", "CoinsViewController", L::ButtonsSafeArea});
    add({C::BuildingHealth, V::BuildingHealth, "BuildingHealthView", "BuildingHealthViewController",
         L::Base});
    add({C::Quests, V::Quests, "QuestsView", "QuestsViewController", L::Window});
    // The button is a configuration of its own, so it can be shown or hidden apart from the Quests
    // window.
    add({C::QuestsButton, V::QuestsButton, "QuestsButtonView", "QuestsButtonViewController",
         L::ButtonsSafeArea});
    add({C::Sleep, V::Sleep, "SleepView", "SleepViewController", L::Popup});
    add({C::SleepCursor, V::InteractCursor, "InteractCursorView", "SleepCursorViewController",
         L::Base});
    add({C::ActivateByItemsCursor, V::ActivateByItemsCursor, "ActivateByItemsCursorView",
         "ActivateByItemsCursorViewController", L::Base});
    add({C::Settings, V::Settings, "SettingsView", "SettingsViewController", L::Popup});
    add({C::SettingsButton, V::SettingsButton, "SettingsButtonView", "SettingsButtonViewController",
         L::ButtonsSafeArea});
    add({C::StoreButton, V::StoreButton, "StoreButtonView", "StoreButtonViewController",
         L::ButtonsSafeArea});
    add({C::Store, V::Store, "StoreView", "StoreViewController", L::Popup});
    add({C::PurchaseResultPopup, V::PurchaseResultPopup, "PurchaseResultPopupView",
         "PurchaseResultPopupViewController", L::Popup});
    add({C::ControllsTutorial, V::ControllsTutorial, "ControllsTutorialView",
         "ControllsTutorialViewController", L::ButtonsSafeArea});
    add({C::BowTutorial, V::BowTutorial, "BowTutorialView", "BowTutorialViewController", L::Base});
    add({C::Pointers, V::Pointers, "PointersView", "PointersViewController", L::Base});
    add({C::MainQuestInteractableCursor, V::InteractCursor, "InteractCursorView",
         "MainQuestInteractableCursorViewController", L::Base});
    add({C::DebugCommandsButton, V::DebugCommandsButton, "DebugCommandsButtonView",
         "DebugCommandsButtonViewController", L::ButtonsSafeArea});
    add({C::DebugCommands, V::DebugCommands, "DebugCommandsView", "DebugCommandsViewController",
         L::Window});
    // The only row on the Over layer.
    add({C::PlayerDamaged, V::PlayerDamaged, "PlayerDamagedView", "PlayerDamagedViewController",
         L::Over});
    add({C::DungeonEntranceCursor, V::DungeonEntranceCursor, "DungeonEntranceCursorView", "",
         L::Base});
    add({C::RateMePopup, V::RateMePopup, "RateMePopupView", "RateMePopupViewController", L::Popup});
    return d;
  }();
  return datas;
}

// The pointer leads into the shared table, so callers neither free it nor need to copy the row.
// They must test it for null, as None is a valid argument.
const ViewConfigData* ViewsMapper::GetConfigData(ViewConfigID configID) {
  const auto& datas = Datas();
  const auto it = datas.find(configID);
  return it == datas.end() ? nullptr : &it->second;
}

}  // namespace Keldara
