/*
 * Checks crafting as an exchange that happens completely or not at all: ingredients leave a
 * collection, outputs enter the same or another one, and a refused craft changes nothing. The
 * fixture sets up two recipes and a player whose main collection holds at most three stacks, so
 * room runs out quickly. The tests compare the status with the amounts left and the updates
 * raised.
 */
#include "engine/inventory/crafting.h"

#include <gtest/gtest.h>

#include "inventory_fixture.h"

namespace engine::inventory {
namespace {

using testing::InventoryFixture;

class CraftingTest : public InventoryFixture {
 protected:
  CraftingTest() : planks(registry.AddRecipe(1, "Planks")), club(registry.AddRecipe(2, "Club")) {
    planks.ingredients = {{&wood, 2}};
    planks.outputs = {{&plank, 4}};
    club.ingredients = {{&plank, 3}};
    // A plank is itself a resource, so a craft needs three planks and one more resource item; the
    // same plank must not count for both.
    club.categoryIngredients = {{&resource, 1}};
    club.outputs = {{&sword, 1}, {&stone, 1}};
  }

  Inventory player{registry, "Player", CollectionLimits{.maxStacks = 3}};
  // Has to stay below player, because members are initialised in the order of their declaration.
  ItemCollection& main = player.MainCollection();
  SimpleCraftingProcessor processor;
  CraftingRecipe& planks;
  CraftingRecipe& club;
};

TEST_F(CraftingTest, CraftingTakesTheIngredientsAndAddsFreshOutputs) {
  main.AddItem(wood, 5);
  int updates = 0;
  auto sub = main.OnUpdate().Subscribe([&] { ++updates; });

  const CraftResult result = processor.Craft(planks, player);
  ASSERT_TRUE(result.Crafted());
  ASSERT_EQ(result.outputs.size(), 1U);
  EXPECT_EQ(result.outputs[0].amount, 4);
  EXPECT_EQ(result.outputs[0].item->Definition(), &plank);
  EXPECT_EQ(main.GetDefinitionAmount(wood), 3);
  EXPECT_EQ(main.GetDefinitionAmount(plank), 4);
  EXPECT_EQ(updates, 1) << "one craft, one update";
  EXPECT_EQ(planks.MainOutputItem().item, plank.DefaultItem());
}

TEST_F(CraftingTest, NothingChangesWhenAnOutputDoesNotFit) {
  main.AddItem(plank, 3);
  main.AddItem(apple, 5);
  main.AddItem(helmet, 1);  // three stacks: the sword and the stone have one freed stack
  int updates = 0;
  auto sub = main.OnUpdate().Subscribe([&] { ++updates; });

  EXPECT_EQ(processor.Check(club, player), CraftStatus::MissingIngredients)
      << "the planks cannot also be the one resource";
  main.RemoveItem(helmet, 1);
  main.AddItem(wood, 2);  // one wood stays, so only the planks' stack is freed
  updates = 0;
  const auto full = Amounts(main);

  // With 3 planks and 2 wood the ingredients now suffice. The craft would free one stack, but the
  // sword and the stone need one each.
  EXPECT_EQ(processor.Check(club, player), CraftStatus::NoRoomForOutputs);
  const CraftResult result = processor.Craft(club, player);
  EXPECT_EQ(result.status, CraftStatus::NoRoomForOutputs);
  EXPECT_TRUE(result.outputs.empty());
  EXPECT_EQ(Amounts(main), full);
  EXPECT_EQ(main.GetDefinitionAmount(plank), 3) << "no ingredient was taken";
  EXPECT_EQ(updates, 0);
}

TEST_F(CraftingTest, TheRoomThatIngredientsFreeCounts) {
  main.AddItem(wood, 2);
  main.AddItem(apple, 5);
  main.AddItem(stone, 10);  // full, but the wood's stack empties
  EXPECT_TRUE(processor.CanCraft(planks, player));
  EXPECT_TRUE(processor.Craft(planks, player).Crafted());
  EXPECT_EQ(main.GetDefinitionAmount(plank), 4);
}

TEST_F(CraftingTest, SeparateCollectionsAndRepeatedCrafts) {
  Inventory machine{registry, "Furnace"};
  ItemCollection& results = machine.AddCollection("Result", CollectionLimits{.maxStacks = 1});
  machine.MainCollection().AddItem(wood, 6);

  EXPECT_EQ(processor.Check(planks, machine.MainCollection(), results, 3),
            CraftStatus::NoRoomForOutputs)
      << "12 planks need two stacks of 10";
  // Two crafts use 4 of the 6 wood and give 8 planks, which fit into one stack.
  const CraftResult twice = processor.Craft(planks, machine.MainCollection(), results, 2);
  ASSERT_TRUE(twice.Crafted());
  EXPECT_EQ(results.GetDefinitionAmount(plank), 8);
  EXPECT_EQ(machine.MainCollection().GetDefinitionAmount(wood), 2);
  // The 2 wood left are too few for two crafts, and 8 more planks would not fit either; the
  // missing ingredients are what is reported.
  EXPECT_EQ(processor.Check(planks, machine.MainCollection(), results, 2),
            CraftStatus::MissingIngredients);
  EXPECT_EQ(processor.Check(planks, player, 0), CraftStatus::InvalidRecipe);
}

}  // namespace
}  // namespace engine::inventory
