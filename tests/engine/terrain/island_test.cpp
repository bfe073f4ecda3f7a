/*
 * Generates whole islands from a few seeds and checks properties that have to hold whatever the
 * noise produces. Equal parameters must give equal islands, the border must be under water, a lake
 * must stay inside its basin, and scenery must obey the rule that placed it. Terrain is queried
 * with world x and z, so the y of a two-component position here holds world z.
 */
#include "engine/terrain/island.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using engine::Island;
using engine::IslandParams;
using engine::ScatterRule;

IslandParams SmallIsland(std::uint64_t seed) {
  IslandParams p;
  p.seed = seed;
  p.size = 400;
  p.resolution = 129;
  p.heightScale = 50;
  p.lake = engine::IslandLakeParams{20, 4, 6};
  p.scatter = {ScatterRule{"tree", 150, 2, 40, 25, 5, 0.8F, 1.2F, 0.6F},
               ScatterRule{"rock", 80, 0.5F, 80, 40, 4, 0.5F, 2, 0}};
  return p;
}

TEST(IslandTest, SameSeedGivesTheSameIslandAndAnotherSeedAnother) {
  const Island a = engine::GenerateIsland(SmallIsland(7));
  const Island b = engine::GenerateIsland(SmallIsland(7));
  const Island c = engine::GenerateIsland(SmallIsland(8));
  EXPECT_EQ(a.terrain.Heights(), b.terrain.Heights());
  ASSERT_EQ(a.scenery.size(), b.scenery.size());
  // Exact comparison on purpose: the same seed must repeat every placement, not just come close.
  for (std::size_t i = 0; i < a.scenery.size(); ++i) {
    EXPECT_EQ(a.scenery[i].kind, b.scenery[i].kind);
    EXPECT_EQ(a.scenery[i].position, b.scenery[i].position);
    EXPECT_EQ(a.scenery[i].yaw, b.scenery[i].yaw);
  }
  EXPECT_NE(a.terrain.Heights(), c.terrain.Heights());
}

TEST(IslandTest, BordersLieBelowTheSeaAndTheMiddleAboveIt) {
  for (const std::uint64_t seed : {1ULL, 2ULL, 99ULL, 123456789ULL}) {
    IslandParams p = SmallIsland(seed);
    p.seaLevel = 3;
    const Island island = engine::GenerateIsland(p);
    const engine::HeightField& f = island.terrain;
    const int last = f.Columns() - 1;
    // One index walks all four edges at once, which relies on the grid being square. Corners are
    // checked twice.
    for (int i = 0; i <= last; ++i) {
      for (const float h : {f.At(i, 0), f.At(i, last), f.At(0, i), f.At(last, i)}) {
        ASSERT_LT(h, p.seaLevel) << "seed " << seed << " border sample " << i;
      }
    }
    // World (0, 0) is the middle of the island.
    EXPECT_GT(f.Height(0, 0), p.seaLevel) << "seed " << seed;
  }
}

TEST(IslandTest, LakeBasinHoldsItsWater) {
  int lakes = 0;
  for (const std::uint64_t seed : {1ULL, 2ULL, 3ULL, 4ULL, 5ULL}) {
    const Island island = engine::GenerateIsland(SmallIsland(seed));
    // A seed whose terrain has no room for the lake is allowed to go without one.
    if (!island.lake) continue;
    ++lakes;
    const engine::Lake& lake = *island.lake;
    // The bed at the centre lies more than 1 m below the surface.
    EXPECT_LT(island.terrain.Height(lake.centre.x, lake.centre.y), lake.level - 1);
    // The shore ring just outside the surface is dry all the way round.
    for (int i = 0; i < 64; ++i) {
      // 64 steps make a full turn; step 16, for example, is pi / 2.
      const float a = static_cast<float>(i) * 2 * std::numbers::pi_v<float> / 64;
      const glm::vec2 p = lake.centre + glm::vec2(std::cos(a), std::sin(a)) * lake.radius * 1.3F;
      EXPECT_GT(island.terrain.Height(p.x, p.y), lake.level) << "seed " << seed << " angle " << a;
    }
  }
  // Without this count the test would pass even if no seed ever got a lake.
  EXPECT_GE(lakes, 3) << "a lake of this size should fit on most seeds";
}

TEST(IslandTest, ScenerySitsOnDryGentleGroundAndKeepsItsSpacing) {
  const IslandParams p = SmallIsland(42);
  const Island island = engine::GenerateIsland(p);
  // The rules ask for 150 + 80 objects, but placement may fall short when suitable ground runs
  // out.
  ASSERT_GT(island.scenery.size(), 100U);
  for (std::size_t i = 0; i < island.scenery.size(); ++i) {
    const engine::ScatterInstance& s = island.scenery[i];
    // Anything that is not a tree is taken for a rock, so a third rule in SmallIsland needs a
    // change here.
    const ScatterRule& rule = s.kind == "tree" ? p.scatter[0] : p.scatter[1];
    const glm::vec2 at(s.position.x, s.position.z);
    EXPECT_FALSE(island.IsWater(at.x, at.y)) << s.kind << " " << i;
    EXPECT_NEAR(s.position.y, island.terrain.Height(at.x, at.y), 1e-4F);
    // Height limits count from the sea level, not from zero.
    EXPECT_GE(s.position.y - p.seaLevel, rule.minHeight);
    EXPECT_LE(island.terrain.SlopeDegrees(at.x, at.y), rule.maxSlope);
    EXPECT_GE(s.scale, rule.minScale);
    EXPECT_LE(s.scale, rule.maxScale);
    if (island.lake) {
      EXPECT_GT(glm::length(at - island.lake->centre), island.lake->radius);
    }
    for (std::size_t j = 0; j < i; ++j) {
      const engine::ScatterInstance& o = island.scenery[j];
      // The wider spacing of the two wins, so a tree and a rock stay 5 apart and two rocks 4. The
      // literals repeat the spacings in SmallIsland and have to change with them.
      const float keep = std::max(rule.spacing, o.kind == "tree" ? 5.0F : 4.0F);
      ASSERT_GE(glm::length(glm::vec2(o.position.x, o.position.z) - at), keep) << i << " " << j;
    }
  }
}

TEST(IslandTest, AppendingARuleKeepsTheEarlierPlacements) {
  IslandParams p = SmallIsland(5);
  const Island before = engine::GenerateIsland(p);
  p.scatter.push_back(ScatterRule{"bush", 50, 1, 30, 30, 2, 1, 1, 0});
  const Island after = engine::GenerateIsland(p);
  // Also keeps the index into the longer list in range below.
  ASSERT_GT(after.scenery.size(), before.scenery.size());
  // The old placements must form an unchanged prefix, so objects of an appended rule come last and
  // cannot displace earlier ones.
  for (std::size_t i = 0; i < before.scenery.size(); ++i) {
    EXPECT_EQ(after.scenery[i].position, before.scenery[i].position);
  }
}

}  // namespace
