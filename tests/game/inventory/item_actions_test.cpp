/*
 * Runs the item actions for equipping, dropping and moving on the fixture's player and chest
 * inventories, then the action names, the panel and the sets that list them. A typical test gives
 * the player an item, asks CanInvoke whether the action is offered, calls Invoke, and counts what
 * the collections or the scene now hold. Drop and move ask through the quantity picker when a
 * stack holds more than one item, so nothing leaves the stack until OK is pressed. Full
 * collections are made by filling them with wood, which has to come after the item under test has
 * found its place.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/scene_loader.h"
#include "engine/inventory/item_pickups.h"
#include "items_fixture.h"

namespace Keldara {
namespace {

using engine::LogLevel;
using Testing::ItemsFixture;
namespace inv = engine::inventory;

class Armour : public ItemsFixture {};

TEST_F(Armour, EquipsIntoTheSlotAndSwapsWhatWasThere) {
  const inv::ItemInfo old = Give("LeatherHelmet", 1);
  ASSERT_TRUE(armour->CanInvoke(old, user));
  // Name takes no item, so it is read right after CanInvoke: the same action reads Equip for a
  // helmet in the main collection and Unequip for a worn one.
  EXPECT_EQ(armour->Name(), "Equip");
  armour->Invoke(old, user);
  auto& slots = Slots("EquippedArmor");
  ASSERT_NE(slots.GetItemAt(0), nullptr);
  // Wear marks this helmet: both helmets share one definition, so the 12.5 is what tells the first
  // from the second after the swap.
  slots.GetItemAt(0)->SetFloatOverride("Durability", 12.5F);
  EXPECT_EQ(Count(Main(), "LeatherHelmet"), 0);

  const inv::ItemInfo fresh = Give("LeatherHelmet", 1);
  ASSERT_TRUE(armour->CanInvoke(fresh, user));
  armour->Invoke(fresh, user);
  // The worn one is back in the main collection, with its wear; the new one took the slot.
  EXPECT_EQ(Count(Main(), "LeatherHelmet"), 1);
  // Looking up by definition is unambiguous here, since the count above shows a single helmet in
  // the main collection.
  EXPECT_EQ(Main().GetItemInfo(Def("LeatherHelmet")).item->GetFloat("Durability"), 12.5F);
  EXPECT_EQ(slots.GetItemAt(0)->GetFloat("Durability"), 120.0F);

  const inv::ItemInfo worn = slots.GetItemInfoAt(0);
  ASSERT_TRUE(armour->CanInvoke(worn, user));
  EXPECT_EQ(armour->Name(), "Unequip");
  armour->Invoke(worn, user);
  EXPECT_EQ(slots.GetItemAt(0), nullptr);
  EXPECT_EQ(Count(Main(), "LeatherHelmet"), 2);
}

TEST_F(Armour, SwapsIntoAFullMainCollectionThroughTheFreedStack) {
  Give("LeatherBoots", 1);
  armour->Invoke(Main().GetItemInfo(Def("LeatherBoots")), user);
  // The second pair must be in the collection before it is filled. Equipping it then frees its own
  // stack, the one place where the first pair can go.
  const inv::ItemInfo second = Give("LeatherBoots", 1);
  FillMain();
  ASSERT_TRUE(armour->CanInvoke(second, user));
  armour->Invoke(second, user);
  EXPECT_EQ(Count(Main(), "LeatherBoots"), 1);
  EXPECT_NE(Slots("EquippedArmor").GetItemAt(3), nullptr);
}

TEST_F(Armour, NotOfferedWhereItCouldDoNothing) {
  Give("LeatherChest", 1);
  armour->Invoke(Main().GetItemInfo(Def("LeatherChest")), user);
  // Putting the chest piece on left its stack free; filling after that leaves it no way back.
  FillMain();
  const inv::ItemInfo worn = Slots("EquippedArmor").GetItemInfoAt(1);
  // No room to take it off: not offered, and a direct call changes nothing.
  EXPECT_FALSE(armour->CanInvoke(worn, user));
  armour->Invoke(worn, user);
  EXPECT_NE(Slots("EquippedArmor").GetItemAt(1), nullptr);

  // A chest's helmet lies in neither of the player's collections.
  const inv::ItemInfo inChest = Chest().MainCollection().AddItem(Def("LeatherHelmet"), 1);
  EXPECT_FALSE(armour->CanInvoke(inChest, user));
  // A sword takes no armour slot.
  Main().RemoveItem(Def("Wood"), 50);
  // The 50 wood removed above make room for the sword, so the refusal is about the armour slots
  // and not about a sword that could not be added.
  EXPECT_FALSE(armour->CanInvoke(Give("Sword", 1), user));
}

class Hand : public ItemsFixture {};

TEST_F(Hand, EquipsAndSwapsThroughTheBridgeWithoutLosingItems) {
  const inv::ItemInfo sword = Give("Sword", 1);
  ASSERT_TRUE(hand->CanInvoke(sword, user));
  EXPECT_TRUE(hand->Equips());
  hand->Invoke(sword, user);
  EXPECT_EQ(Slots("EquippedWeapon").GetItemAt(0)->Name(), "Sword");

  const inv::ItemInfo axe = Give("BattleAxe", 1);
  FillMain();
  ASSERT_TRUE(hand->CanInvoke(axe, user));
  hand->Invoke(axe, user);
  EXPECT_EQ(Slots("EquippedWeapon").GetItemAt(0)->Name(), "BattleAxe");
  // The axe's stack was the only one to come free, so the sword landed there instead of being
  // lost.
  EXPECT_EQ(Count(Main(), "Sword"), 1);

  // Unequipping into a full main collection is refused; the axe stays in hand.
  const inv::ItemInfo held = Slots("EquippedWeapon").GetItemInfoAt(0);
  EXPECT_FALSE(hand->CanInvoke(held, user));
  EXPECT_EQ(hand->Name(), "Unequip");
  hand->Invoke(held, user);
  EXPECT_EQ(Slots("EquippedWeapon").GetItemAt(0)->Name(), "BattleAxe");
}

TEST_F(Hand, RefusedWhileDeadOrWithoutABridge) {
  const inv::ItemInfo sword = Give("Sword", 1);
  holder->playerHealthModel->SetHealth(0);
  EXPECT_FALSE(hand->CanInvoke(sword, user));
  // With health back the same sword is accepted, which pins the refusal above on health alone.
  holder->playerHealthModel->SetHealth(50);
  EXPECT_TRUE(hand->CanInvoke(sword, user));
  EXPECT_FALSE(hand->CanInvoke(sword, nullptr));
}

class Drop : public ItemsFixture {};

// One drop from a stack of apples. For the shrinking stack: 5 apples, 4 removed while the picker
// is open, slider at 5; only 1 is still there, so the pickup holds 1 and none are left.
struct DropCase {
  const char* name;
  int stack;
  float slider;        // the picker's choice; unused for a stack of one
  int takenMeanwhile;  // removed while the picker is open
  int left;
  int inPickup;  // 0: no pickup
};

TEST_F(Drop, TheSliderDecidesAndThePickupHoldsWhatReallyLeft) {
  const DropCase cases[] = {
      {"two of five", 5, 2, 0, 3, 2},
      {"a single item asks nothing", 1, 0, 0, 0, 1},
      {"slider at 0 drops nothing", 5, 0, 0, 5, 0},
      {"stack shrank while asking", 5, 5, 4, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Main().RemoveAll();
    // Pickups outlive a case in the shared scene, and the count below expects this case's alone.
    // The loop walks a list of its own, so destroying objects does not disturb it.
    for (auto* p : Pickups()) scene->DestroyImmediate(p);
    const inv::ItemInfo apples = Give("Apple", c.stack);
    drop->Invoke(apples, user);
    if (c.stack > 1) {
      ASSERT_NE(Picker(), nullptr);
      EXPECT_EQ(Picker()->slider->Value(), static_cast<float>(c.stack));  // whole stack preset
      // The removal falls between opening the picker and OK, so the amount has to be checked
      // against the stack again when OK is pressed.
      Main().RemoveItem(Def("Apple"), c.takenMeanwhile);
      PickAndOk(c.slider);
      EXPECT_EQ(Picker(), nullptr);
      EXPECT_FALSE(drop->Picker().IsOpen());
    } else {
      EXPECT_EQ(Picker(), nullptr);
    }
    EXPECT_EQ(Count(Main(), "Apple"), c.left);
    const auto pickups = Pickups();
    ASSERT_EQ(pickups.size(), c.inPickup > 0 ? 1U : 0U);
    if (c.inPickup > 0) {
      const auto* pickup = pickups[0]->GetComponent<inv::ItemPickup>();
      EXPECT_EQ(pickup->Amount(), c.inPickup);
      EXPECT_EQ(pickup->GetItem()->Name(), "Apple");
      EXPECT_EQ(drop->LastPickup(), pickups[0]);
    }
  }
}

TEST_F(Drop, LandsInFrontOfTheUserAndKeepsTheItemsOwnValues) {
  player->GetTransform().SetPosition({10, 0, 5});
  const inv::ItemInfo sword = Give("Sword", 1);
  sword.item->SetFloatOverride("Durability", 33.0F);
  drop->Invoke(sword, user);
  ASSERT_EQ(Pickups().size(), 1U);
  const glm::vec3 at = Pickups()[0]->GetTransform().Position();
  EXPECT_FLOAT_EQ(at.x, 10.0F);
  EXPECT_FLOAT_EQ(at.y, 0.5F);
  // The player stands at z 5 and has not been turned, so in front means 1.5 towards negative z;
  // the pickup also sits 0.5 above the player's position.
  EXPECT_FLOAT_EQ(at.z, 3.5F);
  const auto* pickup = Pickups()[0]->GetComponent<inv::ItemPickup>();
  EXPECT_EQ(pickup->GetItem()->GetFloat("Durability"), 33.0F);
  EXPECT_NE(pickup->GetItem(), sword.item);  // a copy of its own
}

TEST_F(Drop, NothingLeavesTheInventoryWithoutAPickupToTakeIt) {
  // No anchor: no user and an inventory outside the scene.
  inv::Inventory loose(registry);
  // This inventory belongs to no scene object, so with a null user there is nothing to take a drop
  // position from.
  const inv::ItemInfo bread = loose.MainCollection().AddItem(Def("Bread"), 1);
  drop->Invoke(bread, nullptr);
  EXPECT_TRUE(Log().Has(LogLevel::Warning,
                        "The game object where the Item Pickup should spwaned to is null."));
  EXPECT_EQ(loose.MainCollection().GetDefinitionAmount(Def("Bread")), 1);

  // A template that makes no pickup.
  const auto root = std::filesystem::temp_directory_path() / "keldara_drop_test";
  std::filesystem::create_directories(root / "templates");
  std::ofstream(root / "templates" / "Junk.json") << R"({"object": {"name": "Junk"}})";
  engine::TypeRegistry junkTypes;
  engine::ContentLibrary junkContent(root, junkTypes);
  engine.GetServices().Add<engine::ContentLibrary>(junkContent);
  // The fixture clears the template name so that the pickup is built in code; naming one sends the
  // action to the content library, where Junk is an object without a pickup component.
  drop->pickupTemplate = "Junk";
  drop->Invoke(Give("Bread", 1), user);
  EXPECT_TRUE(Log().Has(LogLevel::Warning, "Item Pickup is null on the Drop Item Action."));
  EXPECT_EQ(Count(Main(), "Bread"), 1);
  // junkContent is a local and dies with the test body, before the fixture does, so the shared
  // library has to be registered again first.
  engine.GetServices().Add<engine::ContentLibrary>(content);
  std::filesystem::remove_all(root);
}

class Move : public ItemsFixture {};

// One move from the player to the chest. With 18 apples in the chest's only open stack of 20, a
// request for 5 moves 2: 3 stay with the player and the chest holds 20.
struct MoveCase {
  const char* name;
  int stack;
  float slider;
  int chestApplesBefore;  // the chest holds wood, and then one stack of apples (20 per stack)
  int left;
  int inChest;
};

TEST_F(Move, MovesWhatArrivesAndKeepsTheRest) {
  const MoveCase cases[] = {
      {"one moves at once", 1, 0, 0, 0, 1},
      {"three of five", 5, 3, 0, 2, 3},
      {"slider at 0 moves nothing", 5, 0, 0, 5, 0},
      {"the chest has room for two", 5, 5, 18, 3, 20},
  };
  OpenLootWindow();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Main().RemoveAll();
    Chest().MainCollection().RemoveAll();
    Chest().MainCollection().AddItem(Def("Wood"), 1);
    if (c.chestApplesBefore > 0) {
      Chest().MainCollection().AddItem(Def("Apple"), c.chestApplesBefore);
      Fill(Chest().MainCollection());  // the apples' stack is the only room left
    }
    const inv::ItemInfo apples = Give("Apple", c.stack);
    ASSERT_TRUE(move->CanInvoke(apples, user));
    move->Invoke(apples, user);
    // A single item opens no picker, and PickAndOk fails the test when none is shown.
    if (c.stack > 1) PickAndOk(c.slider);
    EXPECT_EQ(Count(Main(), "Apple"), c.left);
    EXPECT_EQ(Count(Chest().MainCollection(), "Apple"), c.inChest);
  }
}

TEST_F(Move, UnavailableWhenBlockedFullOrClosed) {
  OpenLootWindow();
  const inv::ItemInfo apples = Give("Apple", 5);
  chestSettings->blockDropToLootInventory = true;
  EXPECT_FALSE(move->CanInvoke(apples, user));
  chestSettings->blockDropToLootInventory = false;
  Fill(Chest().MainCollection());  // every stack full
  EXPECT_FALSE(move->CanInvoke(apples, user));
  // Emptied again so that room is no longer a reason to refuse; what follows depends on the window
  // alone.
  Chest().MainCollection().RemoveAll();

  // The window closes while the picker is open: OK then moves nothing.
  move->Invoke(apples, user);
  holder->moveToOtherInventoryActionModel->SetInventory1(nullptr);
  holder->moveToOtherInventoryActionModel->SetInventory2(nullptr);
  EXPECT_FALSE(move->CanInvoke(apples, user));
  PickAndOk(5);
  EXPECT_EQ(Count(Main(), "Apple"), 5);

  // A looted body that despawned leaves no inventory behind in the model.
  OpenLootWindow();
  scene->DestroyImmediate(chestObject);
  EXPECT_EQ(holder->moveToOtherInventoryActionModel->Inventory2(), nullptr);
  EXPECT_FALSE(move->CanInvoke(Main().GetItemInfo(Def("Apple")), user));
}

class Names : public ItemsFixture {};

TEST_F(Names, FollowTheLanguageWithOneSubscriptionPerAction) {
  auto& changed = localization->OnSelectedLocaleChanged();
  // Counted after the fixture has set up its actions, so their subscriptions are already included.
  const std::size_t before = changed.ListenerCount();
  EXPECT_EQ(consume->Name(), "Consume");
  ASSERT_TRUE(localization->SelectLocale("de"));
  EXPECT_EQ(consume->Name(), "Verbrauchen");
  EXPECT_EQ(drop->Name(), "Fallen lassen");
  EXPECT_EQ(move->Name(), "Verschieben");
  // The base name stays the same in each language, so it can serve as a key while Name is for
  // display.
  EXPECT_EQ(consume->BaseName(), "Consume");

  consume->Initialize(true);
  consume->Initialize(true);
  EXPECT_EQ(changed.ListenerCount(), before);
  scene->DestroyImmediate(&drop->Object());
  // Exactly one fewer: the destroyed action took its single listener along, and a language change
  // no longer reaches it.
  EXPECT_EQ(changed.ListenerCount(), before - 1);
}

class Panel : public ItemsFixture {
 protected:
  // The fixture's constructor has already built the scene and canvas. The model must be found
  // before the view, which is built on a reference to it.
  Panel() {
    model = scene->Find("ItemActions")->GetComponent<Models::ItemActionPanelModel>();
    view = &Views::BuildItemActionPanel(*canvas->Layer(engine::ui::LayerID::Window), *model);
  }
  // What each shown button reads, checked against the action it invokes.
  std::vector<std::string> Labels() {
    std::vector<std::string> out;
    for (auto* b : view->Buttons()) {
      const auto* text = b->Object().GetComponent<engine::ui::Text>();
      EXPECT_NE(text, nullptr);
      if (!text) continue;
      EXPECT_EQ(text->Value(), b->Action()->Name());
      out.push_back(text->Value());
    }
    return out;
  }
  Models::ItemActionPanelModel* model = nullptr;
  Views::ItemActionPanelView* view = nullptr;
};

TEST_F(Panel, ListsWhatTheItemAllowsNowAndInvokesThroughCanInvoke) {
  model->Select(Give("Apple", 2), user);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Consume", "Drop"}));  // no loot window: no Move

  ASSERT_TRUE(engine::ui::ClickWidget(view->Object(), "ActionButton0"));
  EXPECT_EQ(Count(Main(), "Apple"), 1);
  // The cooldown took Consume off the panel at once; a stale button would do nothing.
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Drop"}));
  // Calls the model directly, as a button kept from before the cooldown would; the refusal leaves
  // the last apple alone.
  EXPECT_FALSE(model->Invoke(*consume));
  EXPECT_EQ(Count(Main(), "Apple"), 1);

  ASSERT_TRUE(localization->SelectLocale("de"));
  // The item is not selected again: the open panel relabels itself when the language changes.
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Fallen lassen"}));

  // Using up the selection empties the panel.
  Main().RemoveAll();
  EXPECT_TRUE(Labels().empty());
}

TEST_F(Panel, ActionSetsFollowTheCategoryTree) {
  const auto names = [&](const char* definition) {
    std::vector<std::string> out;
    for (auto* a : sets->ActionsFor(*Def(definition).DefaultItem())) out.push_back(a->BaseName());
    return out;
  };
  // Move is listed although no loot window is open: the sets go by the item's category, and
  // whether an action is possible now is left to CanInvoke.
  EXPECT_EQ(names("HealthPotion"), (std::vector<std::string>{"Consume", "Drop", "Move"}));
  EXPECT_EQ(names("LeatherBoots"), (std::vector<std::string>{"Equip", "Drop", "Move"}));
  EXPECT_EQ(names("Wood"), (std::vector<std::string>{"Drop", "Move"}));
  // The lower-case word finds the action too, and for a sword it is the hand action, not the
  // armour one that also reads Equip.
  EXPECT_EQ(sets->FindAction(*Def("Sword").DefaultItem(), "equip"), hand);
  EXPECT_EQ(sets->FindAction(*Def("Sword").DefaultItem(), "Consume"), nullptr);
  // An action that goes away leaves every set it was in.
  scene->DestroyImmediate(&move->Object());
  EXPECT_EQ(names("Wood"), (std::vector<std::string>{"Drop"}));
  EXPECT_EQ(names("HealthPotion"), (std::vector<std::string>{"Consume", "Drop"}));
}

}  // namespace
}  // namespace Keldara
