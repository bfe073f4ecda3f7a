/*
 * Checks random loot from a single cell's draw up to tables read from JSON. The fixture fills an
 * item registry from the content directory and holds a seeded random source, and the tests roll
 * cells or whole tables against both. Draws are judged by frequency over many rolls, within a
 * tolerance. The last two tests load tables, first the game's own and then broken ones whose error
 * text must name each fault.
 */
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <limits>
#include <map>

#include "engine/inventory/inventory_registry.h"
#include "engine/inventory/item_content.h"
#include "game/world/loot.h"

namespace Keldara {
namespace {

namespace inv = engine::inventory;
using testing::HasSubstr;

class Loot : public ::testing::Test {
 protected:
  Loot() { inv::LoadItemContentDirectory(registry, KELDARA_SOURCE_DIR "/content/items"); }
  // Rolls are matched to definitions by pointer, so expected values have to come from this same
  // registry.
  const inv::ItemDefinition* Def(const char* name) { return registry.FindDefinition(name); }

  // How often each definition (null: nothing) came from `rolls` rolls of the cell.
  std::map<const inv::ItemDefinition*, int> Roll(const RandomLootCell& cell, int rolls) {
    std::map<const inv::ItemDefinition*, int> seen;
    for (int i = 0; i < rolls; ++i) {
      const auto got = RandomLootSettings::GetRandomLootFromCell(cell, random);
      // The amount decides, not the definition: a result with amount 0 is counted under null even
      // if it names an item.
      ++seen[got.amount > 0 ? got.definition : nullptr];
    }
    return seen;
  }

  inv::InventoryRegistry registry;
  // The fixed seed makes the frequency checks repeatable. GoogleTest builds a new fixture for each
  // test, so no test's draws shift those of another.
  engine::Random random{20240611};
};

TEST_F(Loot, CellsFollowTheirWeights) {
  struct Case {
    const char* name;
    float first, second, none;
    double expectFirst, expectSecond, expectNone;
  };
  // Each chance is a weight over the sum of all three: 1, 3 and 4 add up to 8, giving 1/8, 3/8 and
  // 4/8. With every weight 0 there is no such ratio, and the first item is expected each time.
  const Case cases[] = {
      {"1 and 3 against 4 for nothing", 1, 3, 4, 0.125, 0.375, 0.5},
      {"no share for nothing", 1, 1, 0, 0.5, 0.5, 0},
      {"every weight 0 gives the first", 0, 0, 0, 1, 0, 0},
      {"only nothing", 0, 0, 5, 0, 0, 1},
  };
  constexpr int kRolls = 40000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RandomLootCell cell{{{Def("Apple"), 1, 1, c.first}, {Def("Wood"), 1, 1, c.second}},
                              c.none};
    auto seen = Roll(cell, kRolls);
    // Indexing the map adds a 0 for an outcome that never came up, so expected chances of 0 need
    // no special case. In the first row 0.125 of 40000 rolls is 5000, and the tolerance of 0.01
    // allows 400 either way.
    EXPECT_NEAR(seen[Def("Apple")] / double(kRolls), c.expectFirst, 0.01);
    EXPECT_NEAR(seen[Def("Wood")] / double(kRolls), c.expectSecond, 0.01);
    EXPECT_NEAR(seen[nullptr] / double(kRolls), c.expectNone, 0.01);
  }
  // A cell without items never yields, whatever its no-item weight.
  EXPECT_EQ(Roll(RandomLootCell{{}, 0}, 100)[nullptr], 100);
}

// Weights a float holds one by one but not summed: the draw still follows them.
TEST_F(Loot, WeightsSummingPastTheFloatRangeStillYield) {
  // Two of these weights already add up to 1.5 times the largest float, and all three to 2.25
  // times, so a sum kept in float would become infinite.
  const float big = std::numeric_limits<float>::max() * 0.75F;
  const RandomLootCell cell{{{Def("Apple"), 1, 1, big}, {Def("Wood"), 1, 1, big}}, big};
  constexpr int kRolls = 30000;
  auto seen = Roll(cell, kRolls);
  EXPECT_NEAR(seen[Def("Apple")] / double(kRolls), 1.0 / 3, 0.02);
  EXPECT_NEAR(seen[Def("Wood")] / double(kRolls), 1.0 / 3, 0.02);
  EXPECT_NEAR(seen[nullptr] / double(kRolls), 1.0 / 3, 0.02);
}

TEST_F(Loot, AmountsStayInTheirInclusiveRange) {
  std::map<int, int> amounts;
  const RandomLootCell oneToThree{{{Def("Stone"), 1, 3, 1}}, 0};
  const RandomLootCell exactlyTwo{{{Def("Stone"), 2, 2, 1}}, 0};
  for (int i = 0; i < 3000; ++i) {
    ++amounts[RandomLootSettings::GetRandomLootFromCell(oneToThree, random).amount];
    EXPECT_EQ(RandomLootSettings::GetRandomLootFromCell(exactlyTwo, random).amount, 2);
  }
  // This has to come before the loop below, whose indexing would add missing amounts to the map.
  // Three distinct keys, with 1, 2 and 3 each near 1000 of the 3000 rolls, leave no room for a 0
  // or a 4.
  EXPECT_EQ(amounts.size(), 3U);
  for (int n = 1; n <= 3; ++n) EXPECT_NEAR(amounts[n], 1000, 100) << n;
}

TEST_F(Loot, ATableYieldsAtMostOneStackPerCellAndDropsEmptyOnes) {
  RandomLootSettings settings;
  settings.randomLootCells = {
      RandomLootCell{{{Def("Apple"), 1, 1, 1}}, 0},
      RandomLootCell{{{Def("Apple"), 2, 2, 1}}, 0},  // the same definition from two cells
      RandomLootCell{{{Def("Wood"), 0, 0, 1}}, 0},   // an amount of 0 is no loot
      RandomLootCell{{}, 3},
  };
  const auto loot = settings.GetRandomLoot(random);
  // Fatal on a mismatch, because the lines below index both entries. Four cells give two stacks:
  // the apples stay apart as 1 and 2, in cell order.
  ASSERT_EQ(loot.size(), 2U);
  EXPECT_EQ(loot[0].definition, Def("Apple"));
  EXPECT_EQ(loot[0].amount, 1);
  EXPECT_EQ(loot[1].amount, 2);
}

TEST_F(Loot, TheGamesTablesLoad) {
  const LootTables tables = LoadLootTablesDirectory(registry, KELDARA_SOURCE_DIR "/content/loot");
  for (const char* name : {"SupplyCrate", "TreasureChest", "LootBox", "Wolf", "TreeExhausted"})
    EXPECT_NE(tables.Find(name), nullptr) << name;
  const RandomLootSettings& crate = *tables.Find("SupplyCrate");
  for (int i = 0; i < 200; ++i) {
    const auto loot = crate.GetRandomLoot(random);
    EXPECT_GE(loot.size(), 1U);  // its first cell always yields food
    // Equality is allowed, since every cell may yield; more stacks than cells would mean that one
    // cell gave two.
    EXPECT_LE(loot.size(), crate.randomLootCells.size());
  }
}

TEST_F(Loot, BrokenTablesAreReportedWithFileAndPlace) {
  const std::vector<inv::ContentSource> sources = {
      {"a.json", R"({"lootTables": {"Box": {"randomLootCells": [
          {"noItemChanceVeight": -1, "randomLootItems": [
            {"itemDefinition": "Gold", "minAmaunt": 1, "maxAmaunt": 1, "chanceVeight": 1},
            {"itemDefinition": "Apple", "minAmaunt": 3, "maxAmaunt": 1, "chanceVeight": 1},
            {"itemDefinition": "Apple", "minAmount": 1, "maxAmaunt": 1, "chanceVeight": 1}]}]}}})"},
      {"b.json", R"({"lootTables": {"Box": {"randomLootCells": []}}})"},
      {"c.json", "{not json"},
  };
  // One load has to gather the faults of all three sources into a single exception; stopping at
  // the first would lose the later messages.
  try {
    LoadLootTables(registry, sources);
    FAIL() << "expected a content error";
  } catch (const engine::ContentError& e) {
    const std::string text = e.what();
    EXPECT_THAT(text, HasSubstr("a.json: /lootTables/Box/randomLootCells/0/noItemChanceVeight: "
                                "expected a weight"));
    EXPECT_THAT(text,
                HasSubstr("/randomLootItems/0/itemDefinition: unknown item definition \"Gold\""));
    EXPECT_THAT(text, HasSubstr("/randomLootItems/1: minAmaunt 3 is above maxAmaunt 1"));
    // A misspelt key is reported by its own name, not silently ignored.
    EXPECT_THAT(text, HasSubstr("/randomLootItems/2/minAmount: unknown field \"minAmount\""));
    EXPECT_THAT(text,
                HasSubstr("b.json: /lootTables/Box: loot table \"Box\" is also defined in a.json"));
    EXPECT_THAT(text, HasSubstr("c.json: /: not valid JSON"));
  }
}

}  // namespace
}  // namespace Keldara
