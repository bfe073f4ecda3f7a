/*
 * Builds the shipped island in a live engine and checks that its physical ground, sea floor,
 * border walls and scenery colliders agree with the content. The fixture registers the content
 * library first, then each test creates the island and probes it with rays or a walking character.
 * A second copy of the island, generated directly from the same parameters, serves as the
 * reference for positions and heights. Other tests cover the island cache, including a damaged
 * file, and the collider description by itself: its shapes against the drawn parts, and the errors
 * its reader reports.
 */
#include "engine/character/island_ground.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "character_fixture.h"
#include "engine/character/scenery_colliders.h"
#include "engine/content/scene_loader.h"
#include "engine/terrain/island_cache.h"

namespace character_test {
namespace {

using engine::character::IslandGround;
using engine::physics::QueryTriggers;

const std::string kContent = std::string(KELDARA_SOURCE_DIR) + "/content";

// A file that is missing or empty makes the parser throw, so the test fails there instead of going
// on with no data.
nlohmann::json ReadJson(const std::string& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in);
}

// The shipped island in a scene whose physics names the layers the content uses.
class IslandGroundTest : public CharacterFixture {
 protected:
  // Differs from the player's layer 8; the scenery test expects the colliders on this layer.
  static constexpr int kTargetLayer = 9;

  IslandGroundTest() {
    // The name has to exist before an island is made, because the content refers to layers by
    // name.
    world.Layers().SetName(kTargetLayer, "Target");
    engine.GetServices().Add<engine::ContentLibrary>(content);
  }
  // The library is a member of this class and is destroyed before the engine in the base class, so
  // the service is taken out first.
  ~IslandGroundTest() override { engine.GetServices().Remove<engine::ContentLibrary>(); }

  IslandGround* MakeIsland() {
    auto* island = scene->CreateObject("Island")->AddComponent<IslandGround>();
    // Rays are cast without a tick in between, so the new colliders' places have to be handed to
    // the physics world here.
    world.SyncTransforms();
    return island;
  }

  // Declared before the library, which is constructed with it and must be destroyed first.
  engine::TypeRegistry types;
  engine::ContentLibrary content{kContent, types};
  // Generated apart from the island in the scene, so the tests compare two results rather than one
  // with itself.
  const engine::Island shipped =
      engine::GenerateIsland(engine::LoadIslandParams(kContent + "/world/island.json"));
};

TEST_F(IslandGroundTest, TheSeaHasAFloorAndTheWorldWallsWhereTheSeaEnds) {
  IslandGround* island = MakeIsland();
  ASSERT_TRUE(island->HasTerrain());
  const auto bounds = island->WorldBounds();
  ASSERT_TRUE(bounds);
  // 800 m of island, the sea three times as wide; the borders sink 14 m below sea level.
  EXPECT_EQ(bounds->min, glm::vec3(-1200, -14, -1200));
  EXPECT_EQ(bounds->max, glm::vec3(1200, 500, 1200));
  // The island reaches 400 m from the centre and the sea 1200 m. This point lies between the two
  // and gets the sea floor, the next lies on the island and gets the terrain, and x = 1300 is
  // outside and gets no value.
  EXPECT_EQ(island->FloorHeight(1000, -900), -14.0F);
  EXPECT_EQ(island->FloorHeight(50, -25), island->GroundHeight(50, -25));
  EXPECT_FALSE(island->FloorHeight(1300, 0));

  const auto floor = world.Raycast({900, 100, 900}, {0, -1, 0}, 1000, engine::physics::kAllLayers,
                                   QueryTriggers::Ignore);
  ASSERT_TRUE(floor);
  EXPECT_EQ(floor->object->Name(), "SeaFloor");
  EXPECT_NEAR(floor->point.y, -14.0F, 1e-3F);
  // Where the terrain ends the floor meets it: no gap to fall through.
  const auto edge = world.Raycast({399.9F, 100, 0}, {0, -1, 0}, 1000, engine::physics::kAllLayers,
                                  QueryTriggers::Ignore);
  ASSERT_TRUE(edge);
  EXPECT_NEAR(edge->point.y, -14.0F, 0.01F);

  // At y = 300 the rays start within the bounds' height of -14 to 500 and must meet nothing before
  // the wall, 1200 m away on each side.
  for (const glm::vec3 direction :
       {glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0), glm::vec3(0, 0, 1), glm::vec3(0, 0, -1)}) {
    const auto wall = world.Raycast(glm::vec3(0, 300, 0), direction, 5000,
                                    engine::physics::kAllLayers, QueryTriggers::Ignore);
    ASSERT_TRUE(wall);
    EXPECT_NEAR(wall->distance, 1200.0F, 1e-2F) << wall->object->Name();
  }
}

TEST_F(IslandGroundTest, OffTheIslandAFallEndsOnTheSeaFloor) {
  MakeIsland();
  // x = 700 is past the island's edge at 400. The character has no swim ability, so it drops 34 m,
  // from 20 to -14.
  CharacterLocomotion* c = Character({700, 20, 300});
  ASSERT_TRUE(StepsUntilGrounded(*c, 1000));
  EXPECT_NEAR(c->FeetPosition().y, -14.0F, 0.05F);
}

TEST_F(IslandGroundTest, TreesPinesRocksAndBushesGetCollidersWhereTheScatterPutThem) {
  IslandGround* island = MakeIsland();
  std::map<std::string, int> solid;
  for (const auto& s : shipped.scenery) ++solid[s.kind];
  // Guards the comparisons below: a scatter that came out nearly empty would otherwise pass them.
  ASSERT_GT(solid["tree"], 100);
  ASSERT_GT(solid["rock"], 50);
  ASSERT_GT(solid["bush"], 50);
  // Other kinds of scenery are left out of the sum and so must have no collider. A kind absent
  // from the map counts as zero.
  EXPECT_EQ(island->SceneryColliderCount(),
            solid["tree"] + solid["pine"] + solid["rock"] + solid["bush"]);
  EXPECT_EQ(island->SceneryObjects().size(), std::size_t(island->SceneryColliderCount()));

  std::map<std::string, int> seen;
  int checked = 0;
  for (const auto& s : shipped.scenery) {
    // Objects are named by kind and a running number within the kind, in scatter order. The
    // counter has to advance for skipped items too, or the names would drift; numbers 0, 20, 40
    // and so on are checked.
    const std::string name = s.kind + "-" + std::to_string(seen[s.kind]++);
    if (seen[s.kind] % 20 != 1) continue;  // a sample of each kind
    const engine::GameObject* o = scene->Find(name);
    ASSERT_NE(o, nullptr) << name;
    EXPECT_EQ(o->GetTransform().Position(), s.position) << name;
    EXPECT_EQ(o->Layer(), kTargetLayer);
    // A ray down at the trunk or the middle of the rock meets the thing, not the ground.
    const auto hit = world.Raycast(s.position + glm::vec3(0, 6, 0), {0, -1, 0}, 10,
                                   engine::physics::kAllLayers, QueryTriggers::Ignore);
    ASSERT_TRUE(hit) << name;
    EXPECT_EQ(hit->object, o) << name << " hit " << hit->object->Path();
    ++checked;
  }
  // Makes sure that the sampling really looked at items and did not skip them all.
  EXPECT_GT(checked, 20);
}

TEST_F(IslandGroundTest, AWalkIntoATrunkStopsAtIt) {
  MakeIsland();
  // A tree on gentle ground, approached from 4 m east, walking west.
  const engine::ScatterInstance* tree = nullptr;
  for (const auto& s : shipped.scenery) {
    // The slope is tested at the tree and 3 m east of it, on the path of the approach, so that the
    // terrain does not stop or slow the walk.
    if (s.kind == "tree" && shipped.terrain.SlopeDegrees(s.position.x, s.position.z) < 8 &&
        shipped.terrain.SlopeDegrees(s.position.x + 3, s.position.z) < 8) {
      tree = &s;
      break;
    }
  }
  ASSERT_NE(tree, nullptr);
  const glm::vec3 start = tree->position + glm::vec3(4, 0.5F, 0);
  CharacterLocomotion* c = Character(start);
  ASSERT_TRUE(StepsUntilGrounded(*c));
  // Yaw -90 faces -X, from the start point back to the tree.
  c->SetYaw(-90);
  c->SetMoveInput({0, 1});
  Steps(75);  // 1.5 s at 4 m/s would pass the trunk
  // The trunk's collider radius grows with the item's scale. At scale 1 the centre of the
  // character stops 0.225 + 0.4 = 0.625 m east of the trunk's centre.
  const float trunk = 0.225F * tree->scale;
  EXPECT_NEAR(c->FeetPosition().x, tree->position.x + trunk + 0.4F, 0.05F);
}

TEST_F(IslandGroundTest, TheCacheServiceKeepsTheIslandAndADamagedFileIsRebuilt) {
  const auto dir = std::filesystem::temp_directory_path() / "keldara-island-ground-cache";
  // Leftovers of an earlier run would hide whether this run wrote the file.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  {
    // The first island fills the cache. This cache object ends with the block, so its service is
    // removed before that.
    engine::IslandCache cache(dir);
    engine.GetServices().Add<engine::IslandCache>(cache);
    ASSERT_TRUE(MakeIsland()->HasTerrain());
    engine.GetServices().Remove<engine::IslandCache>();
  }
  const auto params = engine::LoadIslandParams(kContent + "/world/island.json");
  const auto file = engine::IslandCache(dir).FileFor(params);
  ASSERT_TRUE(std::filesystem::exists(file));
  // Half a file stands for a write that was cut short.
  std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);

  engine::IslandCache cache(dir);
  engine.GetServices().Add<engine::IslandCache>(cache);
  IslandGround* island = MakeIsland();
  engine.GetServices().Remove<engine::IslandCache>();
  EXPECT_TRUE(engine.GetLog().HasContaining(engine::LogLevel::Warning, "generated again"));
  ASSERT_TRUE(island->HasTerrain());
  // The rebuilt terrain must equal the reference exactly, with no tolerance.
  EXPECT_EQ(island->GroundHeight(50, -25), shipped.terrain.Height(50, -25));
  // A fresh cache object now finds a good file, which shows that the rebuilt island was also
  // written back.
  EXPECT_EQ(engine::IslandCache(dir).Get(params).source, engine::IslandSource::CacheFile);
  std::filesystem::remove_all(dir);
}

// Every collider of a kind lies within a part the client draws for it, so nothing blocks
// the player in thin air.
TEST(SceneryCollidersContent, EachShapeLiesWithinADrawnPartOfItsKind) {
  const auto colliders = engine::character::ReadSceneryColliders(
      ReadJson(kContent + "/world/scenery_colliders.json"), "world/scenery_colliders.json");
  const auto kinds = ReadJson(kContent + "/world/kinds.json").at("kinds");
  ASSERT_FALSE(colliders.empty());
  for (const auto& [kind, entry] : colliders) {
    ASSERT_TRUE(kinds.contains(kind)) << kind;
    for (const auto& shape : entry.shapes) {
      // Half the shape's extent along each axis. For a capsule it is the radius across and half
      // the full height along its direction: radius 0.2 and height 2 along Y give (0.2, 1, 0.2).
      glm::vec3 half(0.0F);
      using Type = engine::character::SceneryShape::Type;
      if (shape.type == Type::Box) half = shape.size / 2.0F;
      if (shape.type == Type::Sphere) half = glm::vec3(shape.radius);
      if (shape.type == Type::Capsule) {
        half = glm::vec3(shape.radius);
        half[static_cast<int>(shape.direction)] = shape.height / 2;
      }
      bool inside = false;
      for (const auto& part : kinds.at(kind)) {
        // The comparison below works on boxes aligned with the axes, so a turned part can't vouch
        // for a shape.
        if (part.contains("rotate")) continue;
        const auto size = part.at("size").get<std::vector<float>>();
        const auto at = part.at("at").get<std::vector<float>>();
        bool fits = true;
        for (int i = 0; i < 3; ++i) {
          const auto k = static_cast<std::size_t>(i);
          // Both ends of the shape must lie within the part on this axis, with 0.1 mm of slack for
          // rounding. One single part has to hold the shape on all three axes; two parts that
          // cover it together do not count.
          fits = fits && shape.at[i] - half[i] >= at[k] - size[k] / 2 - 1e-4F &&
                 shape.at[i] + half[i] <= at[k] + size[k] / 2 + 1e-4F;
        }
        inside = inside || fits;
      }
      EXPECT_TRUE(inside) << kind << " has a shape outside every drawn part";
    }
  }
}

TEST(SceneryCollidersContent, MistakesNameTheFileAndPlace) {
  // A faulty document, the JSON Pointer to the place the error must name, and a piece of text its
  // message must contain.
  struct Case {
    const char* json;
    const char* where;
    const char* what;
  };
  // An empty pointer means the document itself. In the last case the slash within the key "a/b" is
  // escaped as ~1, as JSON Pointer requires.
  const Case cases[] = {
      {R"([])", "", "object of kinds"},
      {R"({"rock": {"shapes": []}})", "/rock/shapes", "non-empty"},
      {R"({"rock": {"shape": [{"shape": "box"}]}})", "/rock/shape", "unknown key"},
      {R"({"rock": {"shapes": [{"shape": "cone"}]}})", "/rock/shapes/0/shape", "\"capsule\""},
      {R"({"rock": {"shapes": [{"shape": "sphere", "radius": -1}]}})", "/rock/shapes/0/radius",
       "above 0"},
      {R"({"rock": {"shapes": [{"shape": "box", "size": [1, 0, 1]}]}})", "/rock/shapes/0/size",
       "lengths above 0"},
      {R"({"rock": {"shapes": [{"shape": "box", "radius": 1}]}})", "/rock/shapes/0/radius",
       "not a radius"},
      {R"({"rock": {"shapes": [{"shape": "capsule", "direction": "W"}]}})",
       "/rock/shapes/0/direction", "\"X\""},
      {R"({"rock": {"shapes": [{"shape": "sphere", "at": [0, 1e9, 0]}]}})", "/rock/shapes/0/at",
       "within 1000"},
      {R"({"rock": {"layer": 40, "shapes": [{"shape": "sphere"}]}})", "/rock/layer", "0 to 31"},
      {R"({"a/b": {"shapes": 1}})", "/a~1b/shapes", "array"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      engine::character::ReadSceneryColliders(nlohmann::json::parse(c.json), "colliders.json");
      // Reached when the reader did not throw; the trace above adds the document to the report.
      ADD_FAILURE() << "accepted";
    } catch (const engine::ContentError& e) {
      EXPECT_EQ(e.File(), "colliders.json");
      EXPECT_EQ(e.Path(), c.where);
      EXPECT_NE(e.Message().find(c.what), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace character_test
