/*
 * Runs the open action on items in the main inventory and checks what is used up and what is
 * gained. The cases are an item with loot, one without a loot entry, and one whose loot finds no
 * room.
 */
#include <gtest/gtest.h>

#include "loot_fixture.h"

namespace Keldara {
namespace {

using engine::LogLevel;
namespace inv = engine::inventory;

class OpenItem : public Testing::LootFixture {
 protected:
  // Sums every stack whatever its item, so 0 shows that the chest is gone and nothing replaced it.
  int Total() {
    int total = 0;
    for (const auto& s : Main().Stacks()) total += s.amount;
    return total;
  }
};

TEST_F(OpenItem, OpensOneIntoItsRollAndUsesItUp) {
  const inv::ItemInfo crates = Give("SupplyCrate", 2);
  ASSERT_TRUE(open->CanInvoke(crates, user));
  open->Invoke(crates, user);
  EXPECT_EQ(Count(Main(), "SupplyCrate"), 1);
  // The first cell of the crate always gives food.
  const int food = Count(Main(), "Apple") + Count(Main(), "Bread") + Count(Main(), "CookedMeat");
  EXPECT_GE(food, 1);
}

TEST_F(OpenItem, WithoutALootEntryTheItemIsUsedUpForNothing) {
  const inv::ItemInfo chest = Give("TreasureChest", 1);  // the scene lists only the crate
  ASSERT_TRUE(open->CanInvoke(chest, user));
  open->Invoke(chest, user);
  EXPECT_EQ(Total(), 0);
}

TEST_F(OpenItem, LootWithNowhereToGoLeavesTheItemClosed) {
  const inv::ItemInfo crates = Give("SupplyCrate", 2);  // opening one frees no stack
  // Filled only after the crates have their stack.
  FillMain();
  open->Invoke(crates, user);
  EXPECT_EQ(Count(Main(), "SupplyCrate"), 2);
  EXPECT_TRUE(Log().HasContaining(LogLevel::Warning, "it stays closed"));
}

}  // namespace
}  // namespace Keldara
