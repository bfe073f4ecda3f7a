/*
 * Exercises the disk cache behind the navigation service: a mesh is stored once built, read back
 * when the same inputs return, and built afresh when the stored file cannot be used. Make hands
 * geometry to the service and reports where the mesh came from, while File names the one cache
 * file that the tests read, overwrite and compare. Within a test the service and its directory
 * live on, so the result of a Make depends on the file the previous one left. Order therefore
 * matters: a build has to come before a read.
 */
#include <gtest/gtest.h>

#include <DetourNavMesh.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/navigation/navigation_service.h"
#include "tests/engine/navigation/nav_fixture.h"

namespace navigation_test {
namespace {

using engine::navigation::NavigationService;
using engine::navigation::NavMesh;
using engine::navigation::NavMeshSource;
using engine::navigation::NavPathStatus;

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The cache's own checksum (FNV-1a over everything before it), so a test can forge a file
// that passes it.
void Reseal(std::string& bytes) {
  // The checksum fills the last 8 bytes, so hashing stops short of them. Writing the bound as i +
  // 8 < size avoids the wrap that size - 8 would give on a shorter string, but the copy at the end
  // still needs at least 8 bytes.
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (std::size_t i = 0; i + 8 < bytes.size(); ++i) {
    h ^= static_cast<unsigned char>(bytes[i]);
    h *= 0x100000001b3ULL;
  }
  std::memcpy(bytes.data() + bytes.size() - 8, &h, 8);
}

class NavCacheTest : public ::testing::Test {
 protected:
  NavCacheTest() {
    dir =
        std::filesystem::temp_directory_path() /
        ("keldara-nav-cache-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A file left by an earlier run under the same name would turn the first expected build into a
    // cache read.
    std::filesystem::remove_all(dir);
    engine.GetLog().SetEcho(false);
    service = std::make_unique<NavigationService>(engine, dir);
    service->settings = FixtureSettings();
  }
  ~NavCacheTest() override {
    // Members are destroyed only after this body, so without the reset the service would outlive
    // its directory.
    service.reset();
    std::filesystem::remove_all(dir);
  }

  // The geometry always goes in under the name "fixture", so different geometries compete for the
  // same cache file.
  NavMeshSource Make(NavGeometry geometry = FixtureGeometry()) {
    service->UseGeometry(std::move(geometry), "fixture");
    return service->LastSource();
  }
  std::filesystem::path File() const { return service->CachePath("fixture"); }

  std::filesystem::path dir;
  engine::Engine engine;
  std::unique_ptr<NavigationService> service;
};

TEST_F(NavCacheTest, TheSecondMeshOfTheSameInputsComesFromTheCache) {
  EXPECT_EQ(Make(), NavMeshSource::Built);
  EXPECT_EQ(service->LastCacheProblem(), "there is no cache yet");
  ASSERT_TRUE(std::filesystem::exists(File()));
  // The built mesh's count is the reference for the one read back; the two paths then show that
  // the loaded mesh still answers queries, a partial one included.
  const int polygons = service->CurrentMesh()->PolygonCount();

  EXPECT_EQ(Make(), NavMeshSource::Cache);
  EXPECT_EQ(service->LastCacheProblem(), "");
  EXPECT_EQ(service->CurrentMesh()->PolygonCount(), polygons);
  EXPECT_EQ(service->CurrentMesh()->FindPath(kInRoom, kOutside).status, NavPathStatus::Complete);
  EXPECT_EQ(service->CurrentMesh()->FindPath(kOutside, kInSealedBox).status,
            NavPathStatus::Partial);
}

TEST_F(NavCacheTest, ChangedInputsAreBuiltAgainAndCachedAnew) {
  Make();
  NavGeometry moved = FixtureGeometry();
  moved.AddBox({-15, 1, -15}, {2, 2, 2});  // a new rock
  // Make takes its geometry by value, so moved is copied here and can be passed again unchanged.
  EXPECT_EQ(Make(moved), NavMeshSource::Built);
  EXPECT_EQ(service->LastCacheProblem(), "built from other inputs");
  EXPECT_EQ(Make(moved), NavMeshSource::Cache);

  service->settings.agentRadius = 0.5F;  // other settings are other inputs too
  EXPECT_EQ(Make(moved), NavMeshSource::Built);
}

TEST_F(NavCacheTest, ADamagedOrForeignCacheIsNeverTrusted) {
  Make();
  const std::string good = ReadBytes(File());
  // The edits below write at fixed offsets without checking. The farthest, the polygon count, sits
  // at 64 + 24 = 88, well inside 200 bytes.
  ASSERT_GT(good.size(), 200U);

  struct Case {
    const char* what;
    std::string bytes;
    const char* problem;
  };
  std::string flipped = good;
  flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x40);
  std::string otherVersion = good;
  otherVersion[8] = static_cast<char>(otherVersion[8] + 1);
  // Sealed again, so that the changed byte and not the checksum is the reason for refusal.
  Reseal(otherVersion);
  // A tile whose header claims more polygons than its bytes hold, checksum made to match.
  constexpr std::size_t kFirstTile = 8 + 4 + 8 + sizeof(dtNavMeshParams) + 4 + 12;
  std::string lying = good;
  const int polys = 100000;
  std::memcpy(lying.data() + kFirstTile + offsetof(dtMeshHeader, polyCount), &polys, sizeof(int));
  Reseal(lying);
  const Case cases[] = {
      {"one bit flipped", flipped, "the checksum does not match (the file is damaged)"},
      {"cut short", good.substr(0, good.size() / 3),
       "the checksum does not match (the file is damaged)"},
      {"empty", "", "not a navigation mesh cache"},
      {"something else", "{\"slot\": 0}", "not a navigation mesh cache"},
      {"another format", otherVersion, "written in another format"},
      {"a tile that lies", lying, "tile 0 does not fit the mesh"},
  };
  // The inputs never change in this loop, so Built can only mean that the file was refused. Each
  // round ends with a good file, which the next one overwrites.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(File(), c.bytes);
    EXPECT_EQ(Make(), NavMeshSource::Built);
    EXPECT_NE(service->LastCacheProblem().find(c.problem), std::string::npos)
        << service->LastCacheProblem();
    EXPECT_EQ(service->CurrentMesh()->FindPath(kInRoom, kOutside).status, NavPathStatus::Complete);
    // Written again whole: the next one reads.
    EXPECT_EQ(ReadBytes(File()), good);
    EXPECT_EQ(Make(), NavMeshSource::Cache);
  }
  // The log says why the cache was set aside.
  bool warned = false;
  // The entries pile up over all the cases, and one checksum warning among them is enough.
  for (const auto& entry : engine.GetLog().Entries()) {
    if (entry.text.find("is not used (the checksum does not match") != std::string::npos)
      warned = true;
  }
  EXPECT_TRUE(warned);
}

}  // namespace
}  // namespace navigation_test
