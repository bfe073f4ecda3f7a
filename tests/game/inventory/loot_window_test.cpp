#include <gtest/gtest.h>

#include <string>

#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "game/inventory/item_cells.h"
#include "game/inventory/loot_view_model.h"
#include "game/inventory/loot_window.h"
#include "items_fixture.h"

namespace Keldara {
namespace {

class LootWindow : public Testing::ItemsFixture {
 protected:
  // The controllers system (a part of its own) switches the shipped controller on.
  LootWindow() { scene->Find("Controllers/ActivateLootView")->SetActive(true); }

  // Opens the loot of an object as the loot cursor does, and returns the window shown.
  Views::LootInventoryView* Open(engine::inventory::Inventory& inventory,
                                 LootObjectSettings* settings) {
    holder->lootViewModel->ShowLootView(&inventory, settings);
    return Window();
  }
  Views::LootInventoryView* Window() {
    const auto& shown = views->ActiveViews();
    const auto it = shown.find(ViewConfigID::LootInventory);
    if (it == shown.end() || it->second.empty()) return nullptr;
    return dynamic_cast<Views::LootInventoryView*>(it->second.back());
  }
  engine::GameObject& Slot(Views::ItemStacksGrid& grid, int index) {
    return *grid.Object().Find("Slot" + std::to_string(index));
  }
  static bool Marked(engine::GameObject& slot) {
    return slot.GetComponent<engine::inventory::ItemView>()->IsSelected() &&
           slot.Find("Selected")->ActiveSelf();
  }
  // The action panel's button of the action, or null when it is not offered.
  engine::GameObject* ActionButton(Views::LootInventoryView& window, const std::string& label) {
    for (auto* button : window.Object()
                            .Find("Panel/ItemActions/ItemActionPanel")
                            ->GetComponent<Views::ItemActionPanelView>()
                            ->Buttons()) {
      if (button->Object().GetComponent<engine::ui::Text>()->Value() == label) {
        return &button->Object();
      }
    }
    return nullptr;
  }
  Models::MoveToOtherInventoryActionModel& MoveModel() {
    return *holder->moveToOtherInventoryActionModel;
  }
};

TEST_F(LootWindow, ShowsTheLootBesideThePlayerMovesAStackAcrossAndClosesClean) {
  Give("Berries", 2);
  Chest().MainCollection().AddItem(Def("Apple"), 3);
  Chest().MainCollection().AddItem(Def("Wood"), 5);
  Views::LootInventoryView* window = Open(Chest(), chestSettings);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Object().Parent(), canvas->Layer(engine::ui::LayerID::Window));
  EXPECT_EQ(window->nameText->Value(), "Loot");
  EXPECT_EQ(window->playerSlots->ShownSlots(), 24U);  // the player's 24 stacks
  EXPECT_EQ(window->playerSlots->FilledSlots(), 1U);
  EXPECT_EQ(window->lootSlots->ShownSlots(), 12U);  // the stash's 12
  EXPECT_EQ(window->lootSlots->FilledSlots(), 2U);
  EXPECT_EQ(Slot(*window->lootSlots, 0).Find("Icon")->GetComponent<engine::ui::Image>()->sprite,
            "Icons/Apple");
  EXPECT_EQ(MoveModel().Inventory1(), &PlayerInventory());
  EXPECT_EQ(MoveModel().Inventory2(), &Chest());

  // An empty slot offers nothing; the apples offer their move across.
  ASSERT_TRUE(Tap(Slot(*window->lootSlots, 5)));
  EXPECT_EQ(ActionButton(*window, "Move"), nullptr);
  ASSERT_TRUE(Tap(Slot(*window->lootSlots, 0)));
  EXPECT_TRUE(Marked(Slot(*window->lootSlots, 0)));
  engine::GameObject* moveButton = ActionButton(*window, "Move");
  ASSERT_NE(moveButton, nullptr);
  ASSERT_TRUE(Tap(*moveButton));
  PickAndOk(3);
  EXPECT_EQ(Count(Main(), "Apple"), 3);
  EXPECT_EQ(Count(Chest().MainCollection(), "Apple"), 0);
  EXPECT_EQ(window->lootSlots->FilledSlots(), 1U);  // the grids follow their collections
  EXPECT_EQ(window->playerSlots->FilledSlots(), 2U);
  // The wood now first in the loot is not the stack picked.
  EXPECT_FALSE(Marked(Slot(*window->lootSlots, 0)));

  ASSERT_TRUE(Tap(window->closeButton->Object()));
  EXPECT_FALSE(views->IsShow(ViewConfigID::LootInventory));
  EXPECT_EQ(MoveModel().Inventory1(), nullptr);
  EXPECT_EQ(MoveModel().Inventory2(), nullptr);
  EXPECT_FALSE(move->CanInvoke(Main().GetItemInfo(Def("Apple")), user));

  // Opened again, the pooled window shows the new loot with one set of subscriptions.
  Views::LootInventoryView* again = Open(Chest(), chestSettings);
  EXPECT_EQ(again, window);
  EXPECT_EQ(again->OnClose.ListenerCount(), 1U);
  EXPECT_EQ(again->lootSlots->FilledSlots(), 1U);
}

TEST_F(LootWindow, ItsCellsShowTheWearOfWhatWearsOnBothSides) {
  const inv::ItemInfo sword = Chest().MainCollection().AddItem(Def("Sword"), 1);
  ASSERT_TRUE(sword.item->SetFloatOverride("Durability", 50));  // of 200
  Chest().MainCollection().AddItem(Def("Wood"), 5);
  Give("Hatchet", 1);
  Views::LootInventoryView* window = Open(Chest(), chestSettings);
  ASSERT_NE(window, nullptr);
  const auto bar = [&](Views::ItemStacksGrid& grid, int index) {
    return Slot(grid, index).GetComponent<Views::DurabilityItemView>();
  };
  ASSERT_NE(bar(*window->lootSlots, 0), nullptr);
  EXPECT_TRUE(bar(*window->lootSlots, 0)->IsShown());
  EXPECT_FLOAT_EQ(bar(*window->lootSlots, 0)->Fill(), 0.25F);
  EXPECT_FALSE(bar(*window->lootSlots, 1)->IsShown());  // wood
  EXPECT_TRUE(bar(*window->playerSlots, 0)->IsShown());
  EXPECT_FLOAT_EQ(bar(*window->playerSlots, 0)->Fill(), 1);
}

TEST_F(LootWindow, TakeAllLeavesWhatDoesNotFitAndItsButtonFollowsTheLoot) {
  Chest().MainCollection().AddItem(Def("Apple"), 2);
  FillMain();
  Views::LootInventoryView* window = Open(Chest(), chestSettings);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->takeAllButtonObject->ActiveSelf());
  ASSERT_TRUE(Tap(*window->takeAllButtonObject));
  EXPECT_EQ(Count(Chest().MainCollection(), "Apple"), 2);  // no room: it stays
  EXPECT_TRUE(window->takeAllButtonObject->ActiveSelf());

  Main().RemoveAll();
  ASSERT_TRUE(Tap(*window->takeAllButtonObject));
  EXPECT_EQ(Count(Main(), "Apple"), 2);
  EXPECT_EQ(Chest().MainCollection().StackCount(), 0);
  EXPECT_FALSE(window->takeAllButtonObject->ActiveSelf());
}

TEST_F(LootWindow, ABodyShowsItsNameTakesNothingInAndClosesWhenItGoes) {
  engine::GameObject* body = scene->CreateObject("Body");
  body->SetActive(false);
  body->AddComponent<MyInventory>()->maxStacks = 8;
  auto* settings = body->AddComponent<LootObjectSettings>();
  settings->lootObjectName = "Key_Body_Troll";
  settings->blockDropToLootInventory = true;
  body->SetActive(true);
  engine::inventory::Inventory& bodyInventory = *FindInventory(*body);
  bodyInventory.MainCollection().AddItem(Def("Wood"), 4);
  Give("Berries", 2);

  Views::LootInventoryView* window = Open(bodyInventory, settings);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->nameText->Value(), "Troll");
  EXPECT_EQ(window->lootSlots->ShownSlots(), 8U);
  // Nothing of the player's goes into a body.
  ASSERT_TRUE(Tap(Slot(*window->playerSlots, 0)));
  EXPECT_EQ(ActionButton(*window, "Move"), nullptr);
  ASSERT_TRUE(Tap(Slot(*window->lootSlots, 0)));
  EXPECT_NE(ActionButton(*window, "Move"), nullptr);

  // The body given back to its pool closes its window, and the move pair with it.
  body->SetActive(false);
  engine.Tick(1.0 / 60.0);
  EXPECT_FALSE(views->IsShow(ViewConfigID::LootInventory));
  EXPECT_EQ(MoveModel().Inventory2(), nullptr);

  // One destroyed while its window is open is never read again.
  body->SetActive(true);
  window = Open(bodyInventory, settings);
  ASSERT_NE(window, nullptr);
  scene->DestroyImmediate(body);
  EXPECT_EQ(holder->lootViewModel->LootInventory(), nullptr);
  EXPECT_EQ(holder->lootViewModel->GetLootObjectSettings(), nullptr);
  engine.Tick(1.0 / 60.0);
  EXPECT_FALSE(views->IsShow(ViewConfigID::LootInventory));
  window->TakeAll();  // a stale tap does nothing
  EXPECT_EQ(Count(Main(), "Wood"), 0);
}

}  // namespace
}  // namespace Keldara
