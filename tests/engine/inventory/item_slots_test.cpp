/*
 * Puts slot collections through their paces: containers with a fixed row of places, each holding
 * at most one stack and possibly limited to certain categories. The tests move items between two
 * such collections and the main collection of one inventory. ItemInfo values carry an amount, an
 * item and the place it lies in, and they also report results: the returned amount is what really
 * went in or out, and an empty value means that nothing did.
 */
#include "engine/inventory/item_slots.h"

#include <gtest/gtest.h>

#include "inventory_fixture.h"

namespace engine::inventory {
namespace {

using testing::InventoryFixture;

class ItemSlotsTest : public InventoryFixture {
 protected:
  ItemSlotsTest()
      : player(registry, "Player"),
        armourSlots(player.AddSlotCollection(
            "EquippedArmor",
            {ItemSlot{"Head", {&helmetCategory}}, ItemSlot{"Feet", {&bootsCategory}}})),
        hand(player.AddSlotCollection("EquippedWeapon", {ItemSlot{"Hand", {}}})) {}

  // Must stay above the two references: members are initialized in the order of declaration, and
  // both references come from calls on player.
  Inventory player;
  ItemSlotCollection& armourSlots;
  ItemSlotCollection& hand;
};

TEST_F(ItemSlotsTest, EachSlotTakesOnlyItsCategories) {
  auto boot = registry.CreateItem(boots);
  auto hat = registry.CreateItem(helmet);
  auto log = registry.CreateItem(wood);

  // The target is an index into the slot list given at construction: boots fit only Feet, so 1,
  // the helmet fits Head, so 0, and wood fits neither, so -1.
  EXPECT_EQ(armourSlots.GetTargetSlot(*boot), 1);
  EXPECT_EQ(armourSlots.GetTargetSlot(*hat), 0);
  EXPECT_EQ(armourSlots.GetTargetSlot(*log), -1);
  EXPECT_TRUE(armourSlots.CanAdd(ItemInfo(1, log)).IsEmpty());
  EXPECT_TRUE(armourSlots.AddItem(log, 1).IsEmpty());

  EXPECT_EQ(armourSlots.AddItem(boot, 1).stackIndex, 1);
  EXPECT_EQ(armourSlots.GetItemAt(1), boot);
  EXPECT_EQ(armourSlots.GetItemAt(0), nullptr);
  EXPECT_EQ(Amounts(armourSlots), (std::vector<int>{0, 1})) << "slots keep their places";
}

TEST_F(ItemSlotsTest, AnySlotWithoutCategoriesTakesAnything) {
  EXPECT_EQ(hand.AddItem(wood, 4).amount, 4);
  // The slot already holds 4 of at most 10, so 6 of these 10 go in and the returned amount is 6,
  // not the amount asked for.
  EXPECT_EQ(hand.AddItem(wood, 10).amount, 6) << "one slot, one stack of at most 10";
  EXPECT_TRUE(hand.AddItem(apple, 1).IsEmpty());
}

TEST_F(ItemSlotsTest, AnOccupiedSlotIsStillTheTargetSoEquippingCanSwap) {
  auto oldHat = registry.CreateItem(helmet);
  auto newHat = registry.CreateItem(helmet);
  newHat->SetFloatOverride("Durability", 50.0F);
  armourSlots.AddItem(oldHat, 1);
  player.MainCollection().AddItem(newHat, 1);

  const int slot = armourSlots.GetTargetSlot(*newHat);
  ASSERT_EQ(slot, 0);
  EXPECT_TRUE(armourSlots.CanAdd(ItemInfo(1, newHat)).IsEmpty()) << "occupied: swap first";

  // The order matters. The slot has to be emptied before newHat goes in, because CanAdd refuses an
  // occupied slot. The main collection is empty once newHat has left it, so oldHat ends up at its
  // index 0.
  const ItemInfo selected = player.MainCollection().GetItemInfo(*newHat);
  player.MainCollection().RemoveItem(selected);
  const ItemInfo old = armourSlots.RemoveItemAt(slot);
  player.MainCollection().AddItem(old);
  armourSlots.AddItem(selected);

  EXPECT_EQ(armourSlots.GetItemAt(0), newHat);
  EXPECT_EQ(player.MainCollection().GetItemInfoAt(0).item, oldHat);
}

TEST_F(ItemSlotsTest, AddingOntoAGivenSlotUsesOnlyThatSlot) {
  ItemSlotCollection bar{
      "Bar", registry, {ItemSlot{"1", {}}, ItemSlot{"2", {}}, ItemSlot{"3", {}}}};
  EXPECT_EQ(bar.AddItem(ItemInfo(3, registry.CreateItem(apple)), 2).stackIndex, 2);
  // 3 apples lie there and a stack ends at 5, so 2 of the 4 are taken. The rest does not spill
  // into the free slots 0 and 1.
  EXPECT_EQ(bar.AddItem(ItemInfo(4, registry.CreateItem(apple)), 2).amount, 2) << "tops up to 5";
  EXPECT_TRUE(bar.AddItem(ItemInfo(1, registry.CreateItem(wood)), 2).IsEmpty());
  EXPECT_EQ(Amounts(bar), (std::vector<int>{0, 0, 5}));

  const ItemInfo removed = bar.RemoveItemAt(2);
  EXPECT_EQ(removed.amount, 5);
  EXPECT_EQ(bar.SlotCount(), 3);
  EXPECT_EQ(Amounts(bar), (std::vector<int>{0, 0, 0}));
  EXPECT_TRUE(bar.RemoveItemAt(2).IsEmpty());
  // An index past the end gives an empty result, just as an empty slot does.
  EXPECT_TRUE(bar.GetItemInfoAt(7).IsEmpty());
}

TEST_F(ItemSlotsTest, TheInventoryFindsCollectionsAndCountsAcrossThem) {
  auto hat = registry.CreateItem(helmet);
  armourSlots.AddItem(hat, 1);
  player.MainCollection().AddItem(wood, 3);

  EXPECT_EQ(player.GetCollection("EquippedArmor"), &armourSlots);
  EXPECT_EQ(player.GetSlotCollection("Default"), nullptr) << "not a slot collection";
  EXPECT_EQ(player.GetCollection("Equippable"), nullptr);
  EXPECT_EQ(player.MainCollection().Name(), "Default");
  EXPECT_EQ(player.GetItemAmount(*hat), 1);
  EXPECT_EQ(player.GetItemInfo(helmet).collection, &armourSlots);
  EXPECT_EQ(player.GetItemInfo(helmet).inventory, &player);

  // An information removes from its own collection.
  EXPECT_EQ(player.RemoveItem(player.GetItemInfo(*hat)).amount, 1);
  EXPECT_EQ(armourSlots.GetItemAt(0), nullptr);
  EXPECT_EQ(player.CanAdd(ItemInfo(1, hat), &armourSlots).amount, 1);
  // The main collection already has the name "Default", and a second one of that name throws.
  EXPECT_THROW(player.AddCollection("Default"), std::invalid_argument);
}

}  // namespace
}  // namespace engine::inventory
