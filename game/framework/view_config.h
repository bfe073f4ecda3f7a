#pragma once
// The view configuration table: which template, view class, controller class and layer
// each view configuration uses. Fixed in code and built once, on first use.

#include <cstdint>
#include <map>
#include <string_view>

#include "engine/core/enum_names.h"
#include "engine/ui/canvas.h"

namespace Keldara {

// The layer containers of the UI canvas (the engine's UI model owns the enumeration).
using LayerID = engine::ui::LayerID;

enum class ViewID : std::int32_t {
  None = 0,
  ControllButtons = 1,
  PlayerInventory = 2,
  InventoryButton = 3,
  PlayerIndicators = 4,
  EnemyHealth = 5,
  DefaultCursor = 6,
  Experience = 7,
  Message = 8,
  InteractCursor = 9,
  Craft = 10,
  CraftButton = 11,
  LootInventory = 12,
  Hotbar = 13,
  InventoryMonitor = 14,
  PlayerAttributes = 15,
  QuestionPopup = 16,
  CraftMachine = 17,
  RecipesPopup = 18,
  Death = 19,
  QuantityPickerPopup = 20,
  PlaceBuilding = 21,
  MainMenu = 22,
  TalentsButton = 23,
  Coins = 24,
  BuildingHealth = 25,
  Quests = 26,
  QuestsButton = 27,
  Sleep = 28,
  ActivateByItemsCursor = 29,
  Settings = 30,
  SettingsButton = 31,
  StoreButton = 32,
  Store = 33,
  PurchaseResultPopup = 34,
  ControllsTutorial = 35,
  BowTutorial = 36,
  Pointers = 37,
  DebugCommandsButton = 38,
  DebugCommands = 39,
  PlayerDamaged = 40,
  DungeonEntranceCursor = 41,
  RateMePopup = 42,
};

enum class ViewConfigID : std::int32_t {
  None = 0,
  ControllButtons = 1,
  PlayerInventory = 2,
  InventoryButton = 3,
  PlayerIndicators = 4,
  EnemyHealth = 5,
  DefaultCursor = 6,
  Experience = 7,
  Message = 8,
  LootCursor = 9,
  PickupCursor = 10,
  Craft = 11,
  CraftButton = 12,
  LootInventory = 13,
  Hotbar = 14,
  HotbarWindow = 15,
  InventoryMonitor = 16,
  PlayerAttributes = 17,
  QuestionPopup = 18,
  CraftMachineCursor = 19,
  CraftMachine = 20,
  RecipesPopup = 21,
  Death = 22,
  QuantityPickerPopup = 23,
  PlaceBuilding = 24,
  MainMenu = 25,
  TalentsButton = 26,
  Coins = 27,
  BuildingHealth = 28,
  Quests = 29,
  QuestsButton = 30,
  Sleep = 31,
  SleepCursor = 32,
  ActivateByItemsCursor = 33,
  Settings = 34,
  SettingsButton = 35,
  StoreButton = 36,
  Store = 37,
  PurchaseResultPopup = 38,
  ControllsTutorial = 39,
  BowTutorial = 40,
  Pointers = 41,
  MainQuestInteractableCursor = 42,
  DebugCommandsButton = 43,
  DebugCommands = 44,
  PlayerDamaged = 45,
  DungeonEntranceCursor = 46,
  RateMePopup = 47,
};

// One row of the table. The class names key the view and controller pools and the
// factories that create them; an empty controller name means the view has no controller.
struct ViewConfigData {
  ViewConfigID viewConfigID = ViewConfigID::None;
  ViewID viewID = ViewID::None;
  std::string_view View;
  std::string_view Controller;
  LayerID layerID = LayerID::None;

  ViewConfigID ViewConfigId() const { return viewConfigID; }
  LayerID LayerId() const { return layerID; }
};

class ViewsMapper {
 public:
  static const std::map<ViewConfigID, ViewConfigData>& Datas();
  // The row of the id, or null for None and ids without a row.
  static const ViewConfigData* GetConfigData(ViewConfigID configID);
};

}  // namespace Keldara

template <>
struct engine::EnumTable<Keldara::ViewID> {
  using E = Keldara::ViewID;
  static constexpr std::pair<E, std::string_view> entries[] = {
      {E::None, "None"},
      {E::ControllButtons, "ControllButtons"},
      {E::PlayerInventory, "PlayerInventory"},
      {E::InventoryButton, "InventoryButton"},
      {E::PlayerIndicators, "PlayerIndicators"},
      {E::EnemyHealth, "EnemyHealth"},
      {E::DefaultCursor, "DefaultCursor"},
      {E::Experience, "Experience"},
      {E::Message, "Message"},
      {E::InteractCursor, "InteractCursor"},
      {E::Craft, "Craft"},
      {E::CraftButton, "CraftButton"},
      {E::LootInventory, "LootInventory"},
      {E::Hotbar, "Hotbar"},
      {E::InventoryMonitor, "InventoryMonitor"},
      {E::PlayerAttributes, "PlayerAttributes"},
      {E::QuestionPopup, "QuestionPopup"},
      {E::CraftMachine, "CraftMachine"},
      {E::RecipesPopup, "RecipesPopup"},
      {E::Death, "Death"},
      {E::QuantityPickerPopup, "QuantityPickerPopup"},
      {E::PlaceBuilding, "PlaceBuilding"},
      {E::MainMenu, "MainMenu"},
      {E::TalentsButton, "TalentsButton"},
      {E::Coins, "Coins"},
      {E::BuildingHealth, "BuildingHealth"},
      {E::Quests, "Quests"},
      {E::QuestsButton, "QuestsButton"},
      {E::Sleep, "Sleep"},
      {E::ActivateByItemsCursor, "ActivateByItemsCursor"},
      {E::Settings, "Settings"},
      {E::SettingsButton, "SettingsButton"},
      {E::StoreButton, "StoreButton"},
      {E::Store, "Store"},
      {E::PurchaseResultPopup, "PurchaseResultPopup"},
      {E::ControllsTutorial, "ControllsTutorial"},
      {E::BowTutorial, "BowTutorial"},
      {E::Pointers, "Pointers"},
      {E::DebugCommandsButton, "DebugCommandsButton"},
      {E::DebugCommands, "DebugCommands"},
      {E::PlayerDamaged, "PlayerDamaged"},
      {E::DungeonEntranceCursor, "DungeonEntranceCursor"},
      {E::RateMePopup, "RateMePopup"},
  };
};

template <>
struct engine::EnumTable<Keldara::ViewConfigID> {
  using E = Keldara::ViewConfigID;
  static constexpr std::pair<E, std::string_view> entries[] = {
      {E::None, "None"},
      {E::ControllButtons, "ControllButtons"},
      {E::PlayerInventory, "PlayerInventory"},
      {E::InventoryButton, "InventoryButton"},
      {E::PlayerIndicators, "PlayerIndicators"},
      {E::EnemyHealth, "EnemyHealth"},
      {E::DefaultCursor, "DefaultCursor"},
      {E::Experience, "Experience"},
      {E::Message, "Message"},
      {E::LootCursor, "LootCursor"},
      {E::PickupCursor, "PickupCursor"},
      {E::Craft, "Craft"},
      {E::CraftButton, "CraftButton"},
      {E::LootInventory, "LootInventory"},
      {E::Hotbar, "Hotbar"},
      {E::HotbarWindow, "HotbarWindow"},
      {E::InventoryMonitor, "InventoryMonitor"},
      {E::PlayerAttributes, "PlayerAttributes"},
      {E::QuestionPopup, "QuestionPopup"},
      {E::CraftMachineCursor, "CraftMachineCursor"},
      {E::CraftMachine, "CraftMachine"},
      {E::RecipesPopup, "RecipesPopup"},
      {E::Death, "Death"},
      {E::QuantityPickerPopup, "QuantityPickerPopup"},
      {E::PlaceBuilding, "PlaceBuilding"},
      {E::MainMenu, "MainMenu"},
      {E::TalentsButton, "TalentsButton"},
      {E::Coins, "Coins"},
      {E::BuildingHealth, "BuildingHealth"},
      {E::Quests, "Quests"},
      {E::QuestsButton, "QuestsButton"},
      {E::Sleep, "Sleep"},
      {E::SleepCursor, "SleepCursor"},
      {E::ActivateByItemsCursor, "ActivateByItemsCursor"},
      {E::Settings, "Settings"},
      {E::SettingsButton, "SettingsButton"},
      {E::StoreButton, "StoreButton"},
      {E::Store, "Store"},
      {E::PurchaseResultPopup, "PurchaseResultPopup"},
      {E::ControllsTutorial, "ControllsTutorial"},
      {E::BowTutorial, "BowTutorial"},
      {E::Pointers, "Pointers"},
      {E::MainQuestInteractableCursor, "MainQuestInteractableCursor"},
      {E::DebugCommandsButton, "DebugCommandsButton"},
      {E::DebugCommands, "DebugCommands"},
      {E::PlayerDamaged, "PlayerDamaged"},
      {E::DungeonEntranceCursor, "DungeonEntranceCursor"},
      {E::RateMePopup, "RateMePopup"},
  };
};
