/*
 * Exercises an ItemCollection, an ordered row of stacks in which an item first tops up an
 * unfinished stack of its kind and then opens new ones. The fixture's bag has three stacks, and
 * the expected numbers follow from the stack sizes seen here: 10 for wood and stone, 5 for apples,
 * 1 for swords. Adds and removals return an ItemInfo with the amount that really moved, so a short
 * or empty result is how a lack of room or goods shows. Later tests cover work on several stacks
 * at once, such as GiveAll, batches and CanAddAll.
 */
#include "engine/inventory/item_collection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "inventory_fixture.h"

namespace engine::inventory {
namespace {

using testing::InventoryFixture;

class ItemCollectionTest : public InventoryFixture {
 protected:
  // The base fixture is built before this member, so its registry already exists when bag takes
  // it. Three stacks cap the bag at 30 wood.
  ItemCollection bag{"Bag", registry, CollectionLimits{.maxStacks = 3, .defaultMaxStackSize = 99}};
};

TEST_F(ItemCollectionTest, AddsFillStacksUpToTheirSizeThenOpenNewOnes) {
  EXPECT_EQ(bag.AddItem(wood, 7).amount, 7);
  EXPECT_EQ(bag.AddItem(wood, 7).amount, 7);
  // The second 7 is split: 3 bring the first stack from 7 to 10, and the other 4 open a second
  // stack.
  EXPECT_EQ(Amounts(bag), (std::vector<int>{10, 4}));

  const ItemInfo added = bag.AddItem(apple, 3);
  EXPECT_EQ(added.amount, 3);
  EXPECT_EQ(added.collection, &bag);
  EXPECT_EQ(added.stackIndex, 2);
  EXPECT_EQ(Amounts(bag), (std::vector<int>{10, 4, 3}));
}

TEST_F(ItemCollectionTest, APartialAddReturnsWhatReallyWentIn) {
  bag.AddItem(stone, 25);  // 10, 10, 5: every stack is used
  const ItemInfo added = bag.AddItem(stone, 9);
  EXPECT_EQ(added.amount, 5);
  EXPECT_EQ(added.stackIndex, 2);
  EXPECT_EQ(bag.GetDefinitionAmount(stone), 30);

  EXPECT_TRUE(bag.AddItem(apple, 1).IsEmpty()) << "no stack left for another kind";
  EXPECT_TRUE(bag.AddItem(stone, 0).IsEmpty());
}

struct CanAddCase {
  // Becomes the suffix of the test's name, so it must be unique within the suite and hold just
  // letters, digits and underscores.
  const char* name;
  int woodHeld;
  int appleHeld;
  int asked;
  // Room in the unfinished wood stack plus 10 for each free stack, capped at the amount asked for.
  int fits;
};

// GoogleTest finds this overload by argument-dependent lookup and prints a failing case by its
// name instead of as raw bytes.
void PrintTo(const CanAddCase& c, std::ostream* os) {
  *os << c.name;
}

class CanAddTest : public ItemCollectionTest, public ::testing::WithParamInterface<CanAddCase> {};

TEST_P(CanAddTest, CanAddAnswersExactlyWhatAddWouldTake) {
  const auto& c = GetParam();
  if (c.woodHeld > 0) bag.AddItem(wood, c.woodHeld);
  if (c.appleHeld > 0) bag.AddItem(apple, c.appleHeld);
  auto item = registry.CreateItem(wood);

  const auto before = Amounts(bag);
  const ItemInfo part = bag.CanAdd(ItemInfo(c.asked, item));
  EXPECT_EQ(part.amount, c.fits);
  EXPECT_EQ(part.IsEmpty(), c.fits == 0);
  EXPECT_EQ(Amounts(bag), before) << "CanAdd changes nothing";
  // The real add must come last because it changes the bag; it repeats the same request, so equal
  // amounts show that the forecast was right.
  EXPECT_EQ(bag.AddItem(ItemInfo(c.asked, item)).amount, c.fits);
}

// TopsUpAndOpens: 5 wood leave 5 places in their stack plus two free stacks of 10, so 25 of 40
// fit. OneStackLeft: 10 apples fill two stacks of 5, which leaves 10 places for wood. OnlyTopUp:
// 25 wood lie as 10, 10, 5 and can take just 5 more.
INSTANTIATE_TEST_SUITE_P(Cases, CanAddTest,
                         ::testing::Values(CanAddCase{"Empty", 0, 0, 12, 12},
                                           CanAddCase{"FitsAll", 5, 0, 20, 20},
                                           CanAddCase{"TopsUpAndOpens", 5, 0, 40, 25},
                                           CanAddCase{"OneStackLeft", 0, 10, 15, 10},
                                           CanAddCase{"OnlyTopUp", 25, 0, 9, 5},
                                           CanAddCase{"Full", 30, 0, 1, 0},
                                           CanAddCase{"FullOfOtherItems", 0, 15, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ItemCollectionTest, StackSizeComesFromTheItemOrTheCollectionDefault) {
  // A maxStacks of 0 means no limit, not no room: this collection grows to five stacks below.
  ItemCollection loose{"Loose", registry,
                       CollectionLimits{.maxStacks = 0, .defaultMaxStackSize = 4}};
  auto& pebble = registry.AddDefinition(9001, "Pebble");  // no category, no MaxStackSize
  loose.AddItem(pebble, 9);
  EXPECT_EQ(Amounts(loose), (std::vector<int>{4, 4, 1}));

  auto bigStack = registry.CreateItem(wood);
  // An override on the single item beats the 10 that wood otherwise has, so 30 split into 25 and
  // 5.
  bigStack->SetOverride("MaxStackSize", 25);
  loose.AddItem(bigStack, 30);
  EXPECT_EQ(Amounts(loose), (std::vector<int>{4, 4, 1, 25, 5}));
}

TEST_F(ItemCollectionTest, ItemsThatNeedTwoStacksGetTheirOwnInstances) {
  auto first = registry.CreateItem(sword);
  bag.AddItem(first, 2);
  ASSERT_EQ(bag.StackCount(), 2);
  EXPECT_EQ(bag.Stacks()[0].item, first);
  EXPECT_NE(bag.Stacks()[1].item, first) << "a copy, so each sword wears alone";
  EXPECT_TRUE(bag.Stacks()[1].item->IsSimilarTo(*first));

  bag.Stacks()[1].item->SetFloatOverride("Durability", 10.0F);
  EXPECT_EQ(first->GetFloat("Durability"), 100.0F);
}

TEST_F(ItemCollectionTest, TheDefaultItemIsNeverStored) {
  // The default item belongs to the definition, so the collection must store a separate instance,
  // and one that the registry can find by its id.
  bag.AddItem(ItemInfo(2, apple.DefaultItem()));
  ASSERT_EQ(bag.StackCount(), 1);
  EXPECT_NE(bag.Stacks()[0].item, apple.DefaultItem());
  EXPECT_FALSE(bag.Stacks()[0].item->IsDefaultItem());
  EXPECT_NE(registry.FindItem(bag.Stacks()[0].item->Id()), nullptr);
}

TEST_F(ItemCollectionTest, SimilarItemsShareStacksAndCountAsTheItem) {
  auto a = registry.CreateItem(apple);
  auto b = registry.CreateItem(apple);
  auto bruised = registry.CreateItem(apple);
  // One differing attribute value is enough to make an item dissimilar, so bruised opens its own
  // stack, yet it still counts towards the definition's total of 5.
  bruised->SetOverride("Food", 1);
  bag.AddItem(a, 2);
  bag.AddItem(b, 2);
  bag.AddItem(bruised, 1);

  EXPECT_EQ(Amounts(bag), (std::vector<int>{4, 1}));
  EXPECT_EQ(bag.GetItemAmount(*b), 4);
  EXPECT_EQ(bag.GetItemAmount(*b, /*similarCounts=*/false), 0) << "b itself was merged into a";
  EXPECT_TRUE(bag.HasItem(4, *b));
  EXPECT_FALSE(bag.HasItem(5, *b));
  EXPECT_EQ(bag.GetDefinitionAmount(apple), 5);
}

TEST_F(ItemCollectionTest, RemovingTakesTheNamedStackThenTheLastStacksFirst) {
  bag.AddItem(wood, 25);  // 10, 10, 5
  // Taking 7 from the end uses up the last stack of 5, then 2 from the middle one, which leaves 10
  // and 8.
  const ItemInfo removed = bag.RemoveItem(wood, 7);
  EXPECT_EQ(removed.amount, 7);
  EXPECT_EQ(Amounts(bag), (std::vector<int>{10, 8}));

  const ItemInfo first = bag.GetItemInfoAt(0);
  // The info read at index 0 still names its stack, so the 3 come from there and not from the last
  // stack.
  EXPECT_EQ(bag.RemoveItem(ItemInfo(3, first)).amount, 3);
  EXPECT_EQ(Amounts(bag), (std::vector<int>{7, 8}));

  EXPECT_EQ(bag.RemoveItem(wood, 100).amount, 15) << "removes what there is";
  EXPECT_EQ(bag.StackCount(), 0);
  EXPECT_TRUE(bag.RemoveItem(wood, 1).IsEmpty());
}

TEST_F(ItemCollectionTest, RemoveAmountsIsAllOrNothing) {
  bag.AddItem(wood, 5);
  bag.AddItem(stone, 2);
  // The wood alone would suffice, but one stone is lacking, so the wood must stay untouched too.
  const std::vector<DefinitionAmount> tooMuch{{&wood, 5}, {&stone, 3}};
  EXPECT_FALSE(bag.HasAll(tooMuch));
  EXPECT_FALSE(bag.RemoveAmounts(tooMuch));
  EXPECT_EQ(Amounts(bag), (std::vector<int>{5, 2}));

  const std::vector<DefinitionAmount> enough{{&wood, 5}, {&stone, 1}};
  // The named amounts are paid first: after 5 wood and 1 stone, the remaining stone covers the one
  // resource of any kind.
  const std::vector<CategoryAmount> anyResource{{&resource, 1}};
  EXPECT_TRUE(bag.RemoveAmounts(enough, anyResource));
  EXPECT_EQ(bag.StackCount(), 0);
}

TEST_F(ItemCollectionTest, TheUpdateEventFiresOnceForEachChangeWithTheNewState) {
  std::vector<std::vector<int>> seen;
  auto sub = bag.OnUpdate().Subscribe([&] { seen.push_back(Amounts(bag)); });

  bag.AddItem(wood, 15);     // two stacks, one event
  bag.AddItem(apple, 0);     // nothing
  bag.RemoveItem(stone, 3);  // none held: nothing
  bag.RemoveItem(wood, 12);  // two stacks, one event
  (void)bag.CanAdd(ItemInfo(3, registry.CreateItem(wood)));
  bag.RemoveAll();

  EXPECT_EQ(seen, (std::vector<std::vector<int>>{{10, 5}, {3}, {}}));
}

TEST_F(ItemCollectionTest, GiveAllMovesWhatFitsAndReportsTheRest) {
  ItemCollection chest{"Chest", registry, CollectionLimits{.maxStacks = 4}};
  auto special = registry.CreateItem(sword);
  chest.AddItem(special, 1);
  chest.AddItem(wood, 15);
  chest.AddItem(apple, 2);
  bag.AddItem(stone, 20);  // leaves one free stack in the bag

  int bagUpdates = 0;
  int chestUpdates = 0;
  auto s1 = bag.OnUpdate().Subscribe([&] { ++bagUpdates; });
  auto s2 = chest.OnUpdate().Subscribe([&] { ++chestUpdates; });
  const GiveAllReport report = chest.GiveAll(bag);

  ASSERT_EQ(report.given.size(), 1U);
  EXPECT_EQ(report.given[0].item, special) << "the very item moves";
  EXPECT_EQ(report.given[0].collection, &bag);
  ASSERT_EQ(report.rejected.size(), 3U);
  EXPECT_EQ(report.rejected[0].item->Definition(), &wood);
  EXPECT_EQ(report.rejected[0].amount, 10);
  EXPECT_EQ(report.rejected[2].item->Definition(), &apple);
  // The apples began at index 3; the index reported is their place after the sword's stack has
  // gone.
  EXPECT_EQ(report.rejected[2].stackIndex, 2);
  EXPECT_EQ(Amounts(chest), (std::vector<int>{10, 5, 2})) << "refused items stay";
  EXPECT_EQ(bagUpdates, 1);
  EXPECT_EQ(chestUpdates, 1);
}

TEST_F(ItemCollectionTest, ABatchRaisesOneUpdateAndCanRollBack) {
  int updates = 0;
  auto sub = bag.OnUpdate().Subscribe([&] { ++updates; });
  {
    CollectionBatch batch{&bag};
    bag.AddItem(wood, 3);
    bag.AddItem(apple, 1);
    EXPECT_EQ(updates, 0);
  }
  EXPECT_EQ(updates, 1);
  {
    CollectionBatch batch{&bag};
    bag.RemoveAll();
    // Restores the 3 wood and 1 apple before the scope ends, so there is no change left to
    // announce and the counter stays at 1.
    batch.Rollback();
  }
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(Amounts(bag), (std::vector<int>{3, 1}));
}

TEST_F(ItemCollectionTest, CanAddAllCountsTheRoomThatRemovalsFree) {
  bag.AddItem(wood, 10);
  bag.AddItem(stone, 10);
  bag.AddItem(apple, 5);  // every stack full
  const std::vector<DefinitionAmount> planks{{&plank, 4}};
  const std::vector<DefinitionAmount> twoStacks{{&plank, 4}, {&sword, 1}};
  const std::vector<DefinitionAmount> tenWood{{&wood, 10}};
  EXPECT_FALSE(bag.CanAddAll(planks));
  // Paying 10 wood empties a whole stack, and the 4 planks can use it. The check only calculates:
  // the bag still has its three stacks afterwards.
  EXPECT_TRUE(bag.CanAddAll(planks, tenWood));
  EXPECT_FALSE(bag.CanAddAll(twoStacks, tenWood)) << "both outputs want the one freed stack";
  EXPECT_EQ(bag.StackCount(), 3);
}

// Stacks near the int limit: their sum saturates instead of wrapping negative, so checks
// such as HasDefinition keep answering right.
TEST_F(ItemCollectionTest, CountsOfHugeStacksSaturate) {
  ItemCollection hoard{"Hoard", registry,
                       CollectionLimits{.maxStacks = 0, .defaultMaxStackSize = 99}};
  wood.Attributes().Set("MaxStackSize", std::numeric_limits<int>::max());
  const int big = std::numeric_limits<int>::max() - 10;
  ASSERT_EQ(hoard.AddItem(wood, big).amount, big);
  // 10 of these finish the first stack and the rest open a second, so the true total is beyond the
  // range of int.
  ASSERT_EQ(hoard.AddItem(wood, big).amount, big);
  EXPECT_EQ(hoard.GetDefinitionAmount(wood), std::numeric_limits<int>::max());
  EXPECT_TRUE(hoard.HasDefinition(big, wood));
  EXPECT_EQ(SaturatedAmount(-5), 0);
  EXPECT_EQ(SaturatedAmount(std::int64_t{1} << 40), std::numeric_limits<int>::max());
}

}  // namespace
}  // namespace engine::inventory
