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

#define KELDARA_VIEW_IDS(X)    \
  X(None, 0)                   \
  X(ControllButtons, 1)        \
  X(PlayerInventory, 2)        \
  X(InventoryButton, 3)        \
  X(PlayerIndicators, 4)       \
  X(EnemyHealth, 5)            \
  X(DefaultCursor, 6)          \
  X(Experience, 7)             \
  X(Message, 8)                \
  X(InteractCursor, 9)         \
  X(Craft, 10)                 \
  X(CraftButton, 11)           \
  X(LootInventory, 12)         \
  X(Hotbar, 13)                \
  X(InventoryMonitor, 14)      \
  X(PlayerAttributes, 15)      \
  X(QuestionPopup, 16)         \
  X(CraftMachine, 17)          \
  X(RecipesPopup, 18)          \
  X(Death, 19)                 \
  X(QuantityPickerPopup, 20)   \
  X(PlaceBuilding, 21)         \
  X(MainMenu, 22)              \
  X(TalentsButton, 23)         \
  X(Coins, 24)                 \
  X(BuildingHealth, 25)        \
  X(Quests, 26)                \
  X(QuestsButton, 27)          \
  X(Sleep, 28)                 \
  X(ActivateByItemsCursor, 29) \
  X(Settings, 30)              \
  X(SettingsButton, 31)        \
  X(StoreButton, 32)           \
  X(Store, 33)                 \
  X(PurchaseResultPopup, 34)   \
  X(ControllsTutorial, 35)     \
  X(BowTutorial, 36)           \
  X(Pointers, 37)              \
  X(DebugCommandsButton, 38)   \
  X(DebugCommands, 39)         \
  X(PlayerDamaged, 40)         \
  X(DungeonEntranceCursor, 41) \
  X(RateMePopup, 42)
ENGINE_NAMED_ENUM(ViewID, std::int32_t, KELDARA_VIEW_IDS);

#define KELDARA_VIEW_CONFIG_IDS(X)   \
  X(None, 0)                         \
  X(ControllButtons, 1)              \
  X(PlayerInventory, 2)              \
  X(InventoryButton, 3)              \
  X(PlayerIndicators, 4)             \
  X(EnemyHealth, 5)                  \
  X(DefaultCursor, 6)                \
  X(Experience, 7)                   \
  X(Message, 8)                      \
  X(LootCursor, 9)                   \
  X(PickupCursor, 10)                \
  X(Craft, 11)                       \
  X(CraftButton, 12)                 \
  X(LootInventory, 13)               \
  X(Hotbar, 14)                      \
  X(HotbarWindow, 15)                \
  X(InventoryMonitor, 16)            \
  X(PlayerAttributes, 17)            \
  X(QuestionPopup, 18)               \
  X(CraftMachineCursor, 19)          \
  X(CraftMachine, 20)                \
  X(RecipesPopup, 21)                \
  X(Death, 22)                       \
  X(QuantityPickerPopup, 23)         \
  X(PlaceBuilding, 24)               \
  X(MainMenu, 25)                    \
  X(TalentsButton, 26)               \
  X(Coins, 27)                       \
  X(BuildingHealth, 28)              \
  X(Quests, 29)                      \
  X(QuestsButton, 30)                \
  X(Sleep, 31)                       \
  X(SleepCursor, 32)                 \
  X(ActivateByItemsCursor, 33)       \
  X(Settings, 34)                    \
  X(SettingsButton, 35)              \
  X(StoreButton, 36)                 \
  X(Store, 37)                       \
  X(PurchaseResultPopup, 38)         \
  X(ControllsTutorial, 39)           \
  X(BowTutorial, 40)                 \
  X(Pointers, 41)                    \
  X(MainQuestInteractableCursor, 42) \
  X(DebugCommandsButton, 43)         \
  X(DebugCommands, 44)               \
  X(PlayerDamaged, 45)               \
  X(DungeonEntranceCursor, 46)       \
  X(RateMePopup, 47)
ENGINE_NAMED_ENUM(ViewConfigID, std::int32_t, KELDARA_VIEW_CONFIG_IDS);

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
