/*
 * Follows an island through the three places a cache can take it from: generation, the file on
 * disk and memory. The fixture generates a reference island without the cache, and results are
 * compared with it value for value. A new IslandCache on the same directory stands for a new run,
 * because it shares the files but starts with nothing in memory. Faults in the file or the
 * directory have to show up as a warning next to a correct island, not as a failed call.
 */
#include "engine/terrain/island_cache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <vector>

namespace {

using engine::Island;
using engine::IslandCache;
using engine::IslandParams;
using engine::IslandSource;
using engine::ScatterRule;

IslandParams CacheTestIsland(std::uint64_t seed = 11) {
  IslandParams p;
  p.seed = seed;
  p.size = 300;
  p.resolution = 65;
  p.heightScale = 40;
  p.lake = engine::IslandLakeParams{15, 3, 5};
  p.scatter = {ScatterRule{"tree", 60, 2, 40, 25, 5, 0.8F, 1.2F, 0.6F},
               ScatterRule{"rock", 30, 0.5F, 80, 40, 4, 0.5F, 2, 0}};
  return p;
}

// Compares floats exactly, because a cached island has to come back bit for bit and not merely
// close. A failed ASSERT leaves only this helper; the calling test carries on.
void ExpectSameIsland(const Island& a, const Island& b) {
  EXPECT_EQ(a.terrain.Heights(), b.terrain.Heights());
  EXPECT_EQ(a.terrain.CellSize(), b.terrain.CellSize());
  EXPECT_EQ(a.terrain.Origin(), b.terrain.Origin());
  // Both sides must agree on having a lake before either is dereferenced below.
  ASSERT_EQ(a.lake.has_value(), b.lake.has_value());
  if (a.lake) {
    EXPECT_EQ(a.lake->centre, b.lake->centre);
    EXPECT_EQ(a.lake->level, b.lake->level);
  }
  ASSERT_EQ(a.scenery.size(), b.scenery.size());
  for (std::size_t i = 0; i < a.scenery.size(); ++i) {
    EXPECT_EQ(a.scenery[i].kind, b.scenery[i].kind);
    EXPECT_EQ(a.scenery[i].position, b.scenery[i].position);
    EXPECT_EQ(a.scenery[i].yaw, b.scenery[i].yaw);
    EXPECT_EQ(a.scenery[i].scale, b.scenery[i].scale);
  }
}

// A file that cannot be opened reads as an empty vector, so callers check the size before they
// index into it.
std::vector<char> ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncating matters for the shortened cases, where the tail of the old file would otherwise
// remain. The stream closes on return, so the bytes are written out before the cache reads them.
void WriteAll(const std::filesystem::path& file, const std::vector<char>& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// 64-bit FNV-1a, which has to give the same result as the cache's own payload hash. Otherwise the
// rehashed case would stop at the hash check and never reach the check on the numbers.
std::uint64_t Fnv(const char* data, std::size_t size) {
  std::uint64_t h = 0xCBF29CE484222325ULL;
  for (std::size_t i = 0; i < size; ++i) {
    // Without the cast a byte such as 0x80 could be sign-extended and flip the upper bits of the
    // hash too.
    h ^= static_cast<unsigned char>(data[i]);
    h *= 0x100000001B3ULL;
  }
  return h;
}

// Header: magic (8), format (4), generator (4), key (8), payload size (8), payload hash (8).
constexpr std::size_t kGeneratorAt = 12;
constexpr std::size_t kKeyAt = 16;
constexpr std::size_t kHashAt = 32;
constexpr std::size_t kPayloadAt = 40;
// The heights start 20 bytes into the payload, at byte 60 of the file.
constexpr std::size_t kFirstHeightAt = kPayloadAt + 20;

class IslandCacheTest : public testing::Test {
 protected:
  void SetUp() override {
    // The test's name keeps the directories of different tests apart, even when they run at the
    // same time. Clearing it first removes what an aborted run left behind.
    dir_ = std::filesystem::temp_directory_path() /
           ("keldara-island-cache-" +
            std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path dir_;
  const IslandParams params_ = CacheTestIsland();
  // Must stay below params_, since members are initialised in the order of declaration.
  const Island generated_ = engine::GenerateIsland(params_);
};

TEST_F(IslandCacheTest, GeneratesOnceThenReadsTheFileThenKeepsItInMemory) {
  IslandCache first(dir_);
  const auto made = first.Get(params_);
  EXPECT_EQ(made.source, IslandSource::Generated);
  EXPECT_EQ(made.warning, "");  // no file yet is not a fault
  ExpectSameIsland(*made.island, generated_);
  ASSERT_TRUE(std::filesystem::exists(first.FileFor(params_)));

  IslandCache second(dir_);  // a new run of the game
  const auto read = second.Get(params_);
  EXPECT_EQ(read.source, IslandSource::CacheFile);
  EXPECT_EQ(read.warning, "");
  ExpectSameIsland(*read.island, generated_);

  const auto again = second.Get(params_);  // `load` in the same run
  EXPECT_EQ(again.source, IslandSource::Memory);
  // Compares the pointers: a memory hit hands out the same island object, not an equal copy.
  EXPECT_EQ(again.island, read.island);
}

TEST_F(IslandCacheTest, DamagedOrMismatchedFilesAreGeneratedAgainAndRewritten) {
  IslandCache(dir_).Get(params_);
  const std::filesystem::path file = IslandCache(dir_).FileFor(params_);
  const std::vector<char> good = ReadAll(file);
  // Guards the fixed offsets used below; the furthest write covers the four bytes from
  // kFirstHeightAt.
  ASSERT_GT(good.size(), kFirstHeightAt + 4);

  struct Case {
    const char* name;
    std::function<void(std::vector<char>&)> damage;
    const char* reason;
  };
  // Each case names a fragment of the warning it expects, which proves that the intended check
  // caught it. The flipped bits leave the stored hash alone, so the hash check has to notice them.
  const std::vector<Case> cases = {
      {"empty", [](std::vector<char>& b) { b.clear(); }, "too short"},
      {"cut short", [](std::vector<char>& b) { b.resize(b.size() - 9); }, "size"},
      {"grown", [](std::vector<char>& b) { b.push_back('x'); }, "size"},
      {"foreign", [](std::vector<char>& b) { b[0] = 'X'; }, "not an island cache"},
      {"older generator", [](std::vector<char>& b) { b[kGeneratorAt] ^= 0x7F; },
       "generator version"},
      {"other parameters", [](std::vector<char>& b) { b[kKeyAt] ^= 1; }, "other parameters"},
      {"flipped height bit", [](std::vector<char>& b) { b[kFirstHeightAt + 1] ^= 4; }, "hash"},
      {"flipped scenery bit", [](std::vector<char>& b) { b[b.size() - 3] ^= 1; }, "hash"},
      // A payload whose hash was made to match still has to hold usable numbers.
      {"rehashed NaN",
       [](std::vector<char>& b) {
         const float nan = std::numeric_limits<float>::quiet_NaN();
         std::memcpy(&b[kFirstHeightAt], &nan, sizeof nan);
         // Covers everything from byte 40 to the end, so it has to be computed after the NaN is in
         // place.
         const std::uint64_t h = Fnv(b.data() + kPayloadAt, b.size() - kPayloadAt);
         // The hash is stored low byte first: one ending in 0x1234 puts 0x34 at byte 32 and 0x12
         // at byte 33.
         for (std::size_t i = 0; i < 8; ++i)
           b[kHashAt + i] = static_cast<char>((h >> (8 * i)) & 0xFF);
       },
       "unusable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<char> bytes = good;
    c.damage(bytes);
    WriteAll(file, bytes);
    // A fresh cache for each case, since one that had already served this island would answer from
    // memory and never open the damaged file.
    const auto result = IslandCache(dir_).Get(params_);
    EXPECT_EQ(result.source, IslandSource::Generated);
    EXPECT_NE(result.warning.find(c.reason), std::string::npos) << result.warning;
    EXPECT_NE(result.warning.find(file.string()), std::string::npos) << result.warning;
    ExpectSameIsland(*result.island, generated_);
    // Also requires that writing the same island twice gives identical bytes.
    EXPECT_EQ(ReadAll(file), good);  // rewritten whole
  }
}

TEST_F(IslandCacheTest, OtherParametersMakeAnotherIslandAndTheOldFileGoes) {
  IslandCache cache(dir_);
  cache.Get(params_);
  const std::filesystem::path oldFile = cache.FileFor(params_);

  IslandParams moved = params_;
  moved.scatter[1].count = 10;  // any shaping value is part of the key
  EXPECT_NE(cache.FileFor(moved), oldFile);
  // Storing the new island is also what removes the file of the old one.
  const auto result = cache.Get(moved);
  EXPECT_EQ(result.source, IslandSource::Generated);
  ExpectSameIsland(*result.island, engine::GenerateIsland(moved));
  EXPECT_TRUE(std::filesystem::exists(cache.FileFor(moved)));
  EXPECT_FALSE(std::filesystem::exists(oldFile));
}

// The key ignores the water, so a hit may have been stored with other colours. Both the memory
// path and the file path must therefore take the water from the request.
TEST_F(IslandCacheTest, WaterColoursAreNotPartOfTheKeyButAreApplied) {
  IslandCache cache(dir_);
  cache.Get(params_);
  IslandParams recoloured = params_;
  recoloured.water.alpha = 0.25F;
  EXPECT_EQ(engine::IslandKey(recoloured), engine::IslandKey(params_));
  const auto inMemory = cache.Get(recoloured);
  EXPECT_EQ(inMemory.source, IslandSource::Memory);
  EXPECT_EQ(inMemory.island->water.alpha, 0.25F);
  const auto fromFile = IslandCache(dir_).Get(recoloured);
  EXPECT_EQ(fromFile.source, IslandSource::CacheFile);
  EXPECT_EQ(fromFile.island->water.alpha, 0.25F);
}

TEST_F(IslandCacheTest, AnUnwritableDirectoryStillGivesTheIsland) {
  // Neither folder exists, and the cache is expected to report that, not to create them.
  IslandCache cache(dir_ / "missing" / "deeper");
  const auto result = cache.Get(params_);
  EXPECT_EQ(result.source, IslandSource::Generated);
  EXPECT_NE(result.warning.find("cannot write"), std::string::npos) << result.warning;
  ExpectSameIsland(*result.island, generated_);
}

}  // namespace
