#pragma once
// The loot window: the player's main collection beside the main collection of the container
// or body the player opened, with the opened thing's name, a take-all button and the item
// actions of the stack picked in either grid (moving it across among them). Opening a loot
// object (the loot cursor) asks the loot view model, and its controller shows the window.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/inventory/item_info.h"
#include "engine/inventory/item_views.h"
#include "game/framework/controllers.h"
#include "game/framework/views.h"

namespace engine::inventory {
class Inventory;
class ItemCollection;
}  // namespace engine::inventory
namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

namespace Keldara {

namespace Models {
class ItemActionPanelModel;
}

namespace Views {

class ItemActionPanelView;

// A collection drawn as a grid of the game's item cells (icon, amount, wear bar...), one per
// stack the collection may hold (its maxStacks, at most the grid's room), filled in stack
// order. Pressing a filled slot raises OnStackClicked with that stack.
class ItemStacksGrid : public engine::Component, public engine::inventory::ItemViewSlotOwner {
 public:
  int columns = 4;
  int rows = 2;
  float cellSize = 110;
  float spacing = 10;

  // Draws the collection and follows its updates; null shows empty slots.
  void SetCollection(engine::inventory::ItemCollection* collection);
  engine::inventory::ItemCollection* Collection() const { return collection; }
  // The slot drawn highlighted (-1: none).
  void SetSelected(int stackIndex);
  void Redraw();
  // Slots shown, and of them those that hold a stack.
  std::size_t ShownSlots() const;
  std::size_t FilledSlots() const;

  engine::Event<const engine::inventory::ItemInfo&> OnStackClicked;

  void SlotClicked(int index) override;

 private:
  engine::inventory::ItemViewSlot& CellAt(std::size_t index);

  engine::inventory::ItemCollection* collection = nullptr;
  engine::Subscription updates;
  std::vector<engine::Ref<engine::inventory::ItemViewSlot>> cells;
  int selected = -1;
};

class LootInventoryView : public ViewBase {
 public:
  ItemStacksGrid* playerSlots = nullptr;
  ItemStacksGrid* lootSlots = nullptr;
  engine::GameObject* takeAllButtonObject = nullptr;
  engine::ui::Text* nameText = nullptr;
  engine::ui::Text* playerTitleText = nullptr;
  engine::ui::Button* closeButton = nullptr;
  engine::ui::Button* takeAllButton = nullptr;
  // The picked stack's actions; none when the scene has no action panel model.
  ItemActionPanelView* actionsView = nullptr;

  engine::Event<> OnClose;
  engine::Event<> OnTakeAll;

  void Close() { OnClose.Invoke(); }
  void TakeAll() { OnTakeAll.Invoke(); }

 protected:
  void OnEnabled() override;
  void OnDisabled() override { buttons.Clear(); }

 private:
  engine::Subscriptions buttons;
};

// The window's template, built in code: a dimmed screen with a panel holding the two grids,
// the name, the take-all and close buttons and the item-action panel of the scene's
// ItemActionPanelModel.
IView* BuildLootInventoryView(engine::Scene& scene, engine::GameObject* parent);

}  // namespace Views

namespace Controllers {

// Shows the loot view model's inventory beside the player's, pairs the two for the move
// action while shown, and closes once the looted thing is gone or switched off.
class LootInventoryViewController : public ViewControllerBase<Views::LootInventoryView> {
 public:
  LootInventoryViewController();

  // Gives every stack of the loot to the player; what the player's collection refuses stays
  // on the stack it came from.
  void TakeAll();
  void Close();
  engine::inventory::Inventory* LootInventory() const;

 protected:
  void Show() override;
  void Hide() override;
  void OnFrame() override;

 private:
  void UpdateTakeAllButton();
  void Pick(const engine::inventory::ItemInfo& info);
  void MarkPicked(const engine::inventory::ItemInfo& info);

  engine::inventory::Inventory* lootInventory = nullptr;
  engine::Ref<engine::GameObject> lootOwner;  // tells whether the inventory is still there
  bool lootOnObject = false;
  Models::ItemActionPanelModel* actionPanel = nullptr;
  bool shown = false;
  engine::Subscriptions subscriptions;
};

// Answers the loot view model's OnShowLootView by showing the loot window (the one already
// open is closed first).
class ActivateLootViewController : public ControllerBase {
 public:
  IView* ShownView() const;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void ShowLootView();
  void HideShown();
  void Forget();

  IView* view = nullptr;
  engine::Subscription request;
  engine::Subscription hidden;
};

}  // namespace Controllers

}  // namespace Keldara
