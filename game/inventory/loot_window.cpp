/*
 * Runs the loot window, from the request to open it to its closing. A request raised by the loot
 * view model makes the activating controller show the window through the views system; the
 * window's controller then reads the model and binds the player's and the container's main
 * collections to two grids. A click on a stack goes to the action panel, whose change event comes
 * back to mark the stack. Closing goes through the views system too, and Hide drops every
 * subscription and pointer that Show set up. The loot inventory is held as a plain pointer, paired
 * with a handle to its object that tells when it has gone.
 */
#include "game/inventory/loot_window.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/inventory/inventory.h"
#include "engine/inventory/item_collection.h"
#include "engine/localization/localization.h"
#include "engine/ui/view_builder.h"
#include "game/framework/models_holder.h"
#include "game/framework/views_system.h"
#include "game/inventory/item_action_panel.h"
#include "game/inventory/item_cells.h"
#include "game/inventory/item_names.h"
#include "game/inventory/item_user.h"
#include "game/inventory/loot_object_settings.h"
#include "game/inventory/loot_view_model.h"
#include "game/inventory/move_item_action.h"
#include "game/inventory/my_inventory.h"

namespace Keldara {

namespace inv = engine::inventory;
namespace ui = engine::ui;

namespace {

std::string Localized(engine::Engine& engine, std::string_view table, const std::string& key) {
  auto* localization = engine.GetServices().Find<engine::localization::Localization>();
  // Without a localisation service the key itself is shown, so the text is never lost.
  return localization ? localization->GetLocalizedString(table, key) : key;
}

}  // namespace

namespace Views {

// ---- ItemStacksGrid ----

void ItemStacksGrid::SetCollection(inv::ItemCollection* c) {
  // The old subscription ends before the pointer changes, so the grid never redraws for a
  // collection it has left. The selection is an index into the old collection and is dropped with
  // it.
  updates.Reset();
  collection = c;
  selected = -1;
  if (collection) updates = collection->OnUpdate().Subscribe([this] { Redraw(); });
  Redraw();
}

// The index is stored as given, -1 meaning none; Redraw marks it only while a stack lies there.
void ItemStacksGrid::SetSelected(int stackIndex) {
  selected = stackIndex;
  Redraw();
}

// Returns the cell of a stack index, building it on first use or again when its object has gone.
// Cells are kept as handles, so growing the list does not disturb the slots themselves.
inv::ItemViewSlot& ItemStacksGrid::CellAt(std::size_t index) {
  if (index < cells.size() && cells[index]) return *cells[index];
  if (index >= cells.size()) cells.resize(index + 1);
  const int column = static_cast<int>(index) % std::max(columns, 1);
  const int row = static_cast<int>(index) / std::max(columns, 1);
  // Rows go downwards, hence the negative y. With 6 columns, cells of 110 and spacing 10, index 8
  // is column 2, row 1, at (240, -120).
  const glm::vec2 at{static_cast<float>(column) * (cellSize + spacing),
                     -static_cast<float>(row) * (cellSize + spacing)};
  inv::ItemViewSlot& slot = BuildItemCell(Object(), "Slot" + std::to_string(index));
  ui::RectOf(slot.Object()).Set(ui::RectLayout::At(ui::Anchor::TopLeft, at, {cellSize, cellSize}));
  // The bound index is the stack index, which SlotClicked uses to look the stack up.
  slot.Bind(this, static_cast<int>(index));
  cells[index] = slot.Handle<inv::ItemViewSlot>();
  return slot;
}

// Draws the whole grid afresh from the collection, so it can be called after any change. Without a
// collection the full room of cells is drawn empty.
void ItemStacksGrid::Redraw() {
  const std::size_t room = static_cast<std::size_t>(std::max(columns, 0) * std::max(rows, 0));
  std::size_t count = room;
  // A limit of 0 or less sets no bound here. A grid of 6 by 4 has room for 24 cells; a limit of 10
  // shows 10, a limit of 40 still 24.
  if (collection && collection->Limits().maxStacks > 0) {
    count = std::min(room, static_cast<std::size_t>(collection->Limits().maxStacks));
  }
  for (std::size_t i = 0; i < count; ++i) {
    inv::ItemViewSlot& cell = CellAt(i);
    const inv::ItemInfo info =
        collection ? collection->GetItemInfoAt(static_cast<int>(i)) : inv::ItemInfo();
    cell.view->SetValue(info);
    // Selection comes after the value, because an empty value resets the highlight; this way the
    // mark is right whatever the cell showed before.
    cell.view->Select(!info.IsEmpty() && static_cast<int>(i) == selected);
    cell.Object().SetActive(true);
  }
  // Cells past the count are switched off rather than destroyed, so a larger collection can use
  // them again.
  for (std::size_t i = count; i < cells.size(); ++i) {
    if (cells[i]) cells[i]->Object().SetActive(false);
  }
}

void ItemStacksGrid::SlotClicked(int index) {
  if (!collection) return;
  // The stack is read at the moment of the click, and a click on an empty cell raises nothing.
  const inv::ItemInfo info = collection->GetItemInfoAt(index);
  if (info.IsEmpty()) return;
  OnStackClicked.Invoke(info);
}

// Counts by each cell's own switch, so the result does not change when the window around the grid
// is hidden.
std::size_t ItemStacksGrid::ShownSlots() const {
  return static_cast<std::size_t>(std::count_if(
      cells.begin(), cells.end(), [](const auto& c) { return c && c->Object().ActiveSelf(); }));
}

std::size_t ItemStacksGrid::FilledSlots() const {
  return static_cast<std::size_t>(std::count_if(cells.begin(), cells.end(), [](const auto& c) {
    return c && c->Object().ActiveSelf() && !c->Info().IsEmpty();
  }));
}

// ---- LootInventoryView ----

void LootInventoryView::OnEnabled() {
  // Cleared first, so that enabling the view again does not make one press count twice.
  buttons.Clear();
  if (closeButton) buttons += closeButton->OnClick().Subscribe([this] { Close(); });
  if (takeAllButton) buttons += takeAllButton->OnClick().Subscribe([this] { TakeAll(); });
}

namespace {

ItemStacksGrid& BuildGrid(engine::GameObject& parent, const char* name, const glm::vec2& at,
                          int columns, int rows) {
  constexpr float kCell = 110;
  constexpr float kSpacing = 10;
  // There is one gap fewer than there are cells: 6 columns take 6 * 120 - 10 = 710 units and 4
  // rows take 470. The titles above the grids use the same widths, 710 and 470.
  const glm::vec2 size{static_cast<float>(columns) * (kCell + kSpacing) - kSpacing,
                       static_cast<float>(rows) * (kCell + kSpacing) - kSpacing};
  engine::GameObject& object =
      ui::CreateRect(parent, name, ui::RectLayout::At(ui::Anchor::TopLeft, at, size));
  auto* grid = object.AddComponent<ItemStacksGrid>();
  grid->columns = columns;
  grid->rows = rows;
  grid->cellSize = kCell;
  grid->spacing = kSpacing;
  return *grid;
}

}  // namespace

IView* BuildLootInventoryView(engine::Scene& scene, engine::GameObject* parent) {
  engine::Engine& engine = scene.GetEngine();
  engine::GameObject* root = scene.CreateObject("LootInventoryView", parent);
  // Built switched off: the view binds its buttons when the views system shows it.
  root->SetActive(false);
  ui::RectOf(*root).Set(ui::RectLayout::Fill());
  auto* blocker = root->AddComponent<ui::Image>();
  blocker->color = ui::Color{0.0F, 0.0F, 0.0F, 0.55F};

  ui::Image& panel =
      ui::CreateImage(*root, "Panel", ui::RectLayout::At(ui::Anchor::Center, {}, {1640, 680}),
                      ui::Color{0.12F, 0.12F, 0.12F, 0.95F}, "panel");
  engine::GameObject& p = panel.Object();
  // Each title over its grid.
  ui::Text& playerTitle = ui::CreateText(
      p, "PlayerTitle", ui::RectLayout::At(ui::Anchor::TopLeft, {40, -30}, {710, 70}), "", 44);
  ui::Text& name = ui::CreateText(
      p, "NameText", ui::RectLayout::At(ui::Anchor::TopLeft, {810, -30}, {470, 70}), "", 44);
  Views::ItemActionPanelView* actionsView = nullptr;
  ItemStacksGrid& playerGrid = BuildGrid(p, "PlayerSlots", {40, -110}, 6, 4);
  ItemStacksGrid& lootGrid = BuildGrid(p, "LootSlots", {810, -110}, 4, 3);
  ui::Button& takeAll = ui::CreateButton(
      p, "TakeAllButton", ui::RectLayout::At(ui::Anchor::TopLeft, {1045, -540}, {470, 100}), "",
      ui::Color{0.25F, 0.55F, 0.3F, 1.0F}, "button");
  // The button is placed by its centre: x 1045 is the middle of the loot grid, 810 + 470 / 2.
  ui::RectOf(takeAll.Object()).pivot = {0.5F, 0.5F};
  takeAll.Object().AddComponent<ui::Text>()->fontSize = 40;  // its label is set as it shows
  ui::Button& close = ui::CreateButton(
      p, "CloseButton", ui::RectLayout::At(ui::Anchor::TopRight, {-20, -20}, {90, 90}), "",
      ui::kWhite, "icon_close");

  // The actions of the stack picked in either grid (Move carries it across).
  engine::GameObject& actions = ui::CreateRect(
      p, "ItemActions", ui::RectLayout::At(ui::Anchor::TopLeft, {1320, -110}, {290, 600}));
  const auto models = scene.FindComponents<Models::ItemActionPanelModel>(true);
  // Without a model the view's actionsView stays null; the controller then marks picked stacks
  // itself, and the window still works with its take-all button.
  if (models.empty()) {
    engine.GetLog().Warning(
        "LootInventoryView: there is no ItemActionPanelModel; stacks can "
        "only be taken all at once");
  } else {
    Views::ItemActionPanelView& panelView = Views::BuildItemActionPanel(actions, *models.front());
    ui::RectOf(panelView.Object()).Set(ui::RectLayout::Fill());
    actionsView = &panelView;
  }

  auto* view = root->AddComponent<LootInventoryView>();
  view->playerSlots = &playerGrid;
  view->lootSlots = &lootGrid;
  view->takeAllButtonObject = &takeAll.Object();
  view->takeAllButton = &takeAll;
  view->nameText = &name;
  view->playerTitleText = &playerTitle;
  view->closeButton = &close;
  view->actionsView = actionsView;
  return view;
}

}  // namespace Views

namespace Controllers {

LootInventoryViewController::LootInventoryViewController() {
  ReceiveSteps(engine::kFrameStep);
}

inv::Inventory* LootInventoryViewController::LootInventory() const {
  // The plain pointer cannot tell that its object was destroyed, so the handle is asked. An
  // inventory that had no object from the start is returned as it is.
  if (lootOnObject && !lootOwner) return nullptr;  // its object has gone
  return lootInventory;
}

void LootInventoryViewController::Show() {
  // Showing again without a Hide between must not leave the earlier subscriptions beside the new
  // ones.
  subscriptions.Clear();
  shown = true;
  const auto* model = ModelsHolder::Get(&ModelsHolder::lootViewModel);
  inv::Inventory* player = FindPlayerInventory();
  lootInventory = model ? model->LootInventory() : nullptr;
  engine::GameObject* owner = lootInventory ? lootInventory->Object() : nullptr;
  lootOwner = owner ? owner->Handle() : engine::Ref<engine::GameObject>();
  lootOnObject = owner != nullptr;
  // A missing inventory is only logged; the window still shows, with an empty grid on that side.
  // When both are missing, the message names the player's.
  if (!player || !lootInventory) {
    GetEngine().GetLog().Warning(std::string("Loot window: there is no ") +
                                 (player ? "loot inventory" : "player inventory") + " to show");
  }
  const LootObjectSettings* settings = model ? model->GetLootObjectSettings() : nullptr;

  View->playerSlots->SetCollection(player ? &player->MainCollection() : nullptr);
  View->lootSlots->SetCollection(lootInventory ? &lootInventory->MainCollection() : nullptr);
  // Looked up at every show: the language may have changed since the last.
  View->nameText->SetValue(Localized(GetEngine(), engine::localization::kOtherTable,
                                     settings ? settings->LootObjectName() : "Loot"));
  View->playerTitleText->SetValue(
      Localized(GetEngine(), engine::localization::kUiTable, "Key_Inventory"));
  if (auto* label = View->takeAllButton->Object().GetComponent<ui::Text>()) {
    label->SetValue(Localized(GetEngine(), engine::localization::kUiTable, "Key_Take_All"));
  }
  // The move action gets the same two inventories the grids show, so it can carry a stack either
  // way; Hide takes them back.
  if (auto* move = ModelsHolder::Get(&ModelsHolder::moveToOtherInventoryActionModel)) {
    move->SetInventory1(player);
    move->SetInventory2(lootInventory);
  }
  actionPanel = View->actionsView ? View->actionsView->model : nullptr;
  if (actionPanel) {
    // The panel is cleared before the subscription is made, so what an earlier window left
    // selected does not reach this one.
    actionPanel->Clear();
    // The stack the panel acts on is the one marked (none once it is moved away or used up).
    subscriptions +=
        actionPanel->OnActionsChanged.Subscribe([this] { MarkPicked(actionPanel->Selection()); });
  }
  // Also needed when there is no panel, as nothing else resets the marks then.
  MarkPicked({});

  subscriptions += View->OnClose.Subscribe([this] { Close(); });
  subscriptions += View->OnTakeAll.Subscribe([this] { TakeAll(); });
  subscriptions += View->playerSlots->OnStackClicked.Subscribe(
      [this](const inv::ItemInfo& info) { Pick(info); });
  subscriptions +=
      View->lootSlots->OnStackClicked.Subscribe([this](const inv::ItemInfo& info) { Pick(info); });
  if (lootInventory) {
    subscriptions +=
        lootInventory->MainCollection().OnUpdate().Subscribe([this] { UpdateTakeAllButton(); });
  }
  // The subscription above reports only later changes, so the first state is set here.
  UpdateTakeAllButton();
}

void LootInventoryViewController::Hide() {
  // Subscriptions end first: clearing the panel and unbinding the grids below must not call back
  // into a window that is being taken down.
  subscriptions.Clear();
  shown = false;
  if (auto* move = ModelsHolder::Get(&ModelsHolder::moveToOtherInventoryActionModel)) {
    // The action must not keep pointers to inventories that may be gone before the next show.
    move->SetInventory1(nullptr);
    move->SetInventory2(nullptr);
  }
  if (actionPanel) actionPanel->Clear();
  actionPanel = nullptr;
  if (View) {
    View->playerSlots->SetCollection(nullptr);
    View->lootSlots->SetCollection(nullptr);
  }
  lootInventory = nullptr;
  lootOwner = {};
  lootOnObject = false;
}

void LootInventoryViewController::OnFrame() {
  // The handle is tested before it is followed. ActiveInHierarchy also catches an object hidden by
  // a parent; loot without an object never closes the window this way.
  if (!shown) return;
  // A body given back to its pool (or a container taken away) closes its window.
  if (lootOnObject && (!lootOwner || !lootOwner->ActiveInHierarchy())) Close();
}

void LootInventoryViewController::Pick(const inv::ItemInfo& info) {
  if (actionPanel) {
    // With a panel the mark is not set here but on the panel's change event, so the mark and the
    // stack the actions apply to stay the same.
    actionPanel->Select(info, FindPlayerItemUser());  // its change marks the slot
  } else {
    MarkPicked(info);
  }
}

void LootInventoryViewController::MarkPicked(const inv::ItemInfo& info) {
  // The collection's address tells which grid the stack belongs to. The other grid gets -1, so
  // picking in one clears the mark in the other; an empty information clears both.
  const bool inLoot = info && info.collection == View->lootSlots->Collection();
  const bool inPlayer = info && info.collection == View->playerSlots->Collection();
  View->lootSlots->SetSelected(inLoot ? info.stackIndex : -1);
  View->playerSlots->SetSelected(inPlayer ? info.stackIndex : -1);
}

void LootInventoryViewController::UpdateTakeAllButton() {
  // Asked through LootInventory, so a container whose object has gone hides the button instead of
  // being read.
  inv::Inventory* loot = LootInventory();
  View->takeAllButtonObject->SetActive(loot && loot->MainCollection().StackCount() > 0);
}

void LootInventoryViewController::TakeAll() {
  // Both inventories are looked up at the press, not remembered from the show. Nothing is redrawn
  // here, since the grids and the button listen to their collections.
  inv::Inventory* loot = LootInventory();
  inv::Inventory* player = FindPlayerInventory();
  if (!loot || !player) return;
  // Refused stacks stay where they were in the loot.
  loot->MainCollection().GiveAll(player->MainCollection());
}

void LootInventoryViewController::Close() {
  // Only asks the views system to hide the view; the controller's own state is reset in Hide. Once
  // that has run, shown is false and a further call does nothing.
  if (ViewsSystem* views = ViewsSystem::Instance(); views && View && shown) views->Hide(View);
}

// ---- ActivateLootViewController ----

IView* ActivateLootViewController::ShownView() const {
  return view;
}

void ActivateLootViewController::OnEnabled() {
  auto* model = ModelsHolder::Get(&ModelsHolder::lootViewModel);
  if (!model) {
    GetEngine().GetLog().Error("ActivateLootViewController: there is no loot view model");
    // Nothing is subscribed without a model, so requests go unheard until the component is enabled
    // again.
    return;
  }
  request = model->OnShowLootView.Subscribe([this] { ShowLootView(); });
}

void ActivateLootViewController::OnDisabled() {
  // Requests end before the window is hidden, so none can open it again on a disabled component.
  request.Reset();
  HideShown();
}

void ActivateLootViewController::HideShown() {
  // The hide subscription and the member are dropped before the views system is called, so Forget
  // does not run for a window hidden from here and no code called on the way finds the old view.
  hidden.Reset();
  IView* shown = view;
  view = nullptr;
  if (ViewsSystem* views = ViewsSystem::Instance(); views && shown) views->Hide(shown);
}

// For a window that is already being hidden by someone else: it lets go of the view without asking
// for another Hide.
void ActivateLootViewController::Forget() {
  hidden.Reset();
  view = nullptr;
}

void ActivateLootViewController::ShowLootView() {
  ViewsSystem* views = ViewsSystem::Instance();
  if (!views) {
    GetEngine().GetLog().Error("ActivateLootViewController: there is no views system");
    return;
  }
  // Opening a second chest while the first is shown would otherwise leave the window on the first
  // one's contents.
  HideShown();  // the window reads the model as it shows
  view = views->Show<Views::LootInventoryView>(ViewConfigID::LootInventory);
  // Closed from the window itself: forgotten here too.
  if (view) hidden = view->OnHide().Subscribe([this](IView*) { Forget(); });
}

}  // namespace Controllers

}  // namespace Keldara
