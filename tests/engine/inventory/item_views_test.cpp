// Item views: cells made of modules, a slots container over a collection, the hotbar and its
// view, with taps and drags through the canvas's real pointer routing.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../ui/ui_fixture.h"
#include "engine/inventory/inventory_component.h"
#include "engine/inventory/item_views.h"
#include "engine/ui/graphics.h"
#include "engine/ui/layout.h"
#include "engine/ui/widget_click.h"
#include "inventory_fixture.h"

namespace engine::inventory::testing {
namespace {

namespace ui = engine::ui;

// The item world of the inventory tests on a canvas, with the player's inventory on an
// object of the scene.
class ItemViews : public InventoryFixture {
 protected:
  ItemViews() {
    engine.GetLog().SetEcho(false);
    engine.RegisterScene(0, "test", [](Scene&) {});
    scene = &engine.LoadScene(0);
    canvas = &ui::BuildStandardCanvas(*scene);
    wood.Attributes().Set("Icon", SpriteId{"Icons/Wood"});
    apple.Attributes().Set("Icon", std::string("Icons/Apple"));
    playerObject = scene->CreateObject("Player");
    auto* holder = playerObject->AddComponent<InventoryComponent>(registry, "Player");
    inventory = &holder->GetInventory();
    inventory->AddSlotCollection("Hand", {ItemSlot{"Hand", {&weapon}}});
    engine.Tick(0.0);
  }

  // A cell as a game makes one: a background that takes the pointer, an icon and an amount.
  ItemViewSlot& Cell(GameObject& parent, const std::string& name) {
    GameObject& cell =
        ui::CreateRect(parent, name, ui::RectLayout::At(ui::Anchor::Center, {}, {100, 100}));
    cell.AddComponent<ui::Image>();
    ui::Image& icon = ui::CreateImage(cell, "Icon", ui::RectLayout::Fill(10, 10, 10, 10));
    icon.raycastTarget = false;
    ui::Text& amount = ui::CreateText(cell, "Amount", ui::RectLayout::Fill(), "");
    ui::Image& drag =
        ui::CreateImage(cell, "Drag", ui::RectLayout::At(ui::Anchor::Center, {}, {90, 90}));
    drag.raycastTarget = false;
    drag.Object().SetActive(false);
    auto* iconView = cell.AddComponent<ItemIconView>();
    iconView->image = &icon;
    auto* amountView = cell.AddComponent<ItemAmountView>();
    amountView->text = &amount;
    auto* view = cell.AddComponent<ItemView>();
    view->modules = {iconView, amountView};
    auto* slot = cell.AddComponent<ItemViewSlot>();
    slot->view = view;
    slot->iconImage = &icon;
    slot->dragImage = &drag;
    return *slot;
  }
  // A row of `count` cells under a new object of the base layer, `top` units from its top.
  std::vector<ItemViewSlot*> Row(const std::string& name, int count, float top, GameObject*& row) {
    row = &ui::CreateRect(*canvas->Layer(ui::LayerID::Base), name,
                          ui::RectLayout::At(ui::Anchor::Top, {0, -top}, {count * 110.0F, 100}));
    row->SetActive(false);
    auto* grid = row->AddComponent<ui::GridLayout>();
    grid->cellSize = {100, 100};
    grid->spacing = {10, 10};
    std::vector<ItemViewSlot*> cells;
    for (int i = 0; i < count; ++i) cells.push_back(&Cell(*row, "Slot" + std::to_string(i)));
    return cells;
  }
  ItemSlotsContainer& Container(int count) {
    GameObject* row = nullptr;
    auto cells = Row("Grid", count, 100, row);
    auto* container = row->AddComponent<ItemSlotsContainer>();
    container->slots = std::move(cells);
    row->SetActive(true);
    return *container;
  }
  ItemHotbarView& HotbarRow(ItemHotbar& hotbar) {
    GameObject* row = nullptr;
    auto cells = Row("Hotbar", hotbar.SlotCount(), 400, row);
    auto* view = row->AddComponent<ItemHotbarView>();
    view->slots = std::move(cells);
    row->SetActive(true);
    view->Bind(&hotbar);
    return *view;
  }
  ItemHotbar& Hotbar(int slots) {
    GameObject* object = scene->CreateObject("HotbarModel");
    object->SetActive(false);
    auto* hotbar = object->AddComponent<ItemHotbar>();
    hotbar->slotCount = slots;
    object->SetActive(true);
    hotbar->SetInventory(inventory);
    return *hotbar;
  }
  // What a cell shows: its icon (empty when the icon is off) and its amount text.
  static std::string Shown(const ItemViewSlot& slot) {
    const auto* icon = slot.Object().Find("Icon")->GetComponent<ui::Image>();
    const auto* amount = slot.Object().Find("Amount")->GetComponent<ui::Text>();
    return (icon->Object().ActiveSelf() ? icon->sprite : std::string("-")) + " " + amount->Value();
  }
  std::vector<std::string> Shown(const std::vector<ItemViewSlot*>& cells) {
    std::vector<std::string> out;
    for (const ItemViewSlot* cell : cells) out.push_back(Shown(*cell));
    return out;
  }
  void Tap(const ItemViewSlot& slot) {
    canvas->Layout();
    auto* input = canvas->Object().GetComponent<ui::PointerInput>();
    const glm::vec2 at = ui::RectOf(slot.Object()).VisibleRect().Center();
    input->Press(ui::PointerInput::kScripted, at);
    input->Release(ui::PointerInput::kScripted, at);
  }
  ItemCollection& Main() { return inventory->MainCollection(); }

  Engine engine;
  Scene* scene = nullptr;
  ui::Canvas* canvas = nullptr;
  GameObject* playerObject = nullptr;
  Inventory* inventory = nullptr;
};

using Strings = std::vector<std::string>;

TEST_F(ItemViews, ModulesShowTheIconAndTheAmountAndClearWithoutAnItem) {
  ItemViewSlot& cell = Cell(*canvas->Layer(ui::LayerID::Base), "Cell");
  const auto apples = std::make_shared<Item>(1, &apple);
  const auto stone1 = std::make_shared<Item>(2, &stone);
  struct Case {
    ItemInfo info;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {ItemInfo(7, apples), "Icons/Apple 7"},  // an icon written as a string
      {ItemInfo(1, apples), "Icons/Apple "},   // a single one shows no amount
      {ItemInfo(3, stone1), "- 3"},            // no icon: the picture is off
      {ItemInfo(0, apples), "- "},             // nothing of it: cleared
      {ItemInfo(), "- "},
  };
  for (const Case& c : cases) {
    cell.view->SetValue(c.info);
    EXPECT_EQ(Shown(cell), c.shown);
  }
  Main().AddItem(wood, 12);
  cell.view->SetValue(Main().GetItemInfoAt(0));  // an icon written as a sprite
  EXPECT_EQ(Shown(cell), "Icons/Wood 10");
  cell.view->Clear();
  EXPECT_EQ(Shown(cell), "- ");
  EXPECT_TRUE(cell.Info().IsEmpty());
}

TEST_F(ItemViews, AContainerDrawsItsCollectionAndFollowsItWhileSwitchedOn) {
  ItemSlotsContainer& container = Container(3);
  container.SetInventory(inventory);
  container.Draw();
  EXPECT_EQ(Shown(container.slots), (Strings{"- ", "- ", "- "}));
  Main().AddItem(wood, 14);
  Main().AddItem(apple, 2);
  EXPECT_EQ(Shown(container.slots), (Strings{"Icons/Wood 10", "Icons/Wood 4", "Icons/Apple 2"}));
  Main().RemoveItem(wood, 10);
  EXPECT_EQ(Shown(container.slots), (Strings{"Icons/Wood 4", "Icons/Apple 2", "- "}));

  container.Object().SetActive(false);
  Main().AddItem(wood, 6);
  container.Object().SetActive(true);  // drawn again as it comes back
  EXPECT_EQ(Shown(container.slots), (Strings{"Icons/Wood 10", "Icons/Apple 2", "- "}));

  container.collectionName = "Hand";
  container.SetInventory(inventory);
  container.Draw();
  EXPECT_EQ(Shown(container.slots), (Strings{"- ", "- ", "- "}));
  // A container of an inventory whose object is gone shows nothing and follows nothing.
  container.collectionName = "Default";
  container.SetInventory(inventory);
  scene->DestroyImmediate(playerObject);
  container.Draw();
  EXPECT_EQ(container.GetCollection(), nullptr);
  EXPECT_EQ(Shown(container.slots), (Strings{"- ", "- ", "- "}));
}

TEST_F(ItemViews, ATapSelectsACellAndASecondTapDeselectsIt) {
  ItemSlotsContainer& container = Container(3);
  container.SetInventory(inventory);
  Main().AddItem(wood, 3);
  Strings selected;
  const Subscription s = container.OnItemSelected.Subscribe([&](const ItemInfo& info) {
    selected.push_back(info.IsEmpty() ? "none" : info.item->Name());
  });
  Tap(*container.slots[0]);
  EXPECT_EQ(container.SelectedIndex(), 0);
  EXPECT_TRUE(container.slots[0]->view->IsSelected());
  Tap(*container.slots[2]);  // an empty cell is selected too, with nothing in it
  EXPECT_FALSE(container.slots[0]->view->IsSelected());
  Tap(*container.slots[2]);
  EXPECT_EQ(container.SelectedIndex(), -1);
  EXPECT_EQ(selected, (Strings{"Wood", "none", "none"}));
}

TEST_F(ItemViews, TheHotbarKeepsEachItemInOneSlotAndFollowsTheWholeInventory) {
  ItemHotbar& hotbar = Hotbar(3);
  const ItemInfo logs = Main().AddItem(wood, 4);
  const ItemInfo swords = Main().AddItem(sword, 1);
  int changes = 0;
  const Subscription s = hotbar.OnChanged.Subscribe([&] { ++changes; });
  ASSERT_TRUE(hotbar.SetItem(0, logs));
  ASSERT_TRUE(hotbar.SetItem(2, swords));
  EXPECT_FALSE(hotbar.SetItem(3, logs));
  ASSERT_TRUE(hotbar.SetItem(1, logs));  // the wood moves to slot 1
  EXPECT_TRUE(hotbar.SlotInfo(0).IsEmpty());
  EXPECT_EQ(hotbar.SlotInfo(1).item, logs.item);
  EXPECT_EQ(changes, 3);
  // A chest's item is no quick item of this inventory.
  auto* chest = scene->CreateObject("Chest")->AddComponent<InventoryComponent>(registry, "Chest");
  EXPECT_FALSE(hotbar.SetItem(0, chest->GetInventory().MainCollection().AddItem(stone, 2)));
  EXPECT_TRUE(hotbar.SlotInfo(0).IsEmpty());

  // The framework's refresh counts the item over every collection and empties at none.
  Main().AddItem(wood, 3);
  EXPECT_EQ(hotbar.SlotInfo(1).amount, 7);
  ItemSlotCollection& hand = *inventory->GetSlotCollection("Hand");
  {
    // Moved in one batch, as the game moves items: the refresh sees the sword in the hand.
    CollectionBatch batch{&Main(), &hand};
    hand.AddItem(Main().RemoveItem(swords), 0);
  }
  EXPECT_EQ(hotbar.SlotInfo(2).amount, 1);
  hand.RemoveItemAt(0);
  EXPECT_TRUE(hotbar.SlotInfo(2).IsEmpty());
  hotbar.Swap(1, 0);
  EXPECT_EQ(hotbar.SlotInfo(0).amount, 7);

  // Switched off, it leaves its slots as they are.
  hotbar.Object().SetActive(false);
  Main().RemoveItem(wood, 7);
  EXPECT_EQ(hotbar.SlotInfo(0).amount, 7);
  hotbar.Object().SetActive(true);
  hotbar.Refresh();
  EXPECT_TRUE(hotbar.SlotInfo(0).IsEmpty());
}

TEST_F(ItemViews, DragsPutItemsOnTheHotbarSwapItsSlotsAndTakeThemOff) {
  ItemSlotsContainer& container = Container(3);
  container.SetInventory(inventory);
  Main().AddItem(wood, 4);
  Main().AddItem(apple, 2);
  ItemHotbar& hotbar = Hotbar(3);
  ItemHotbarView& view = HotbarRow(hotbar);
  std::vector<std::string> used;
  const Subscription s =
      hotbar.OnUse.Subscribe([&](const ItemInfo& info) { used.push_back(info.item->Name()); });
  GameObject& grid = container.Object();
  GameObject& row = view.Object();

  ASSERT_TRUE(ui::DragWidget(grid, "Slot0", row, "Slot2"));
  ASSERT_TRUE(ui::DragWidget(grid, "Slot1", row, "Slot0"));
  EXPECT_EQ(Shown(view.slots), (Strings{"Icons/Apple 2", "- ", "Icons/Wood 4"}));
  // The container's cells keep their items: the hotbar only points at them.
  EXPECT_EQ(Shown(container.slots), (Strings{"Icons/Wood 4", "Icons/Apple 2", "- "}));
  // The dragged icon follows the pointer and is put away at the end.
  EXPECT_FALSE(grid.Find("Slot0/Drag")->ActiveSelf());

  ASSERT_TRUE(ui::DragWidget(row, "Slot0", row, "Slot1"));  // between its own slots: a swap
  EXPECT_EQ(Shown(view.slots), (Strings{"- ", "Icons/Apple 2", "Icons/Wood 4"}));
  Tap(*view.slots[1]);
  Tap(*view.slots[0]);  // an empty slot uses nothing
  EXPECT_EQ(used, (Strings{"Apple"}));

  // Dropped where no hotbar slot takes it, a slot is emptied; the item stays where it is.
  ASSERT_TRUE(ui::DragWidget(row, "Slot2", grid, "Slot2"));
  EXPECT_EQ(Shown(view.slots), (Strings{"- ", "Icons/Apple 2", "- "}));
  EXPECT_EQ(Main().GetDefinitionAmount(wood), 4);
  // An empty cell starts no drag: nothing changes.
  ASSERT_TRUE(ui::DragWidget(grid, "Slot2", row, "Slot1"));
  EXPECT_EQ(Shown(view.slots), (Strings{"- ", "Icons/Apple 2", "- "}));
  // An unbound view shows nothing.
  view.Bind(nullptr);
  EXPECT_EQ(Shown(view.slots), (Strings{"- ", "- ", "- "}));
}

}  // namespace
}  // namespace engine::inventory::testing
