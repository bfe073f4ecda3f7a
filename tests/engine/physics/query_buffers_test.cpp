// The query forms that fill a caller's buffer, the object a query leaves out, and the change
// stamps that let something standing still skip its queries.

#include <string>
#include <vector>

#include "physics_fixture.h"

namespace physics_test {
namespace {

using engine::physics::kAllLayers;
using engine::physics::QueryParams;
using engine::physics::QueryTriggers;
using engine::physics::RaycastHit;

constexpr glm::vec3 kAlongTheRow{0, 0, -1};

// An entry with a null collider becomes an empty name, so it shows up as a mismatch instead of
// being dereferenced.
std::vector<std::string> HitNames(const std::vector<RaycastHit>& hits) {
  std::vector<std::string> names;
  names.reserve(hits.size());
  for (const RaycastHit& h : hits) names.push_back(h.collider ? h.collider->Object().Name() : "");
  return names;
}

// A body with a child part on the ray, then a wall and a far box behind it.
class BufferScene : public PhysicsFixture {
 protected:
  // The near faces lie at z = -1.75, -2.75, -4.5 and -9.5, so a ray from the origin meets the
  // boxes in the order they are built.
  BufferScene() {
    body = Box("Body", {0, 0, -2}, glm::vec3(0.5F))->Object().Handle().Get();
    BoxCollider* part = Box("Part", {0, 0, -3}, glm::vec3(0.5F));
    part->Object().SetParent(body);
    Box("Wall", {0, 0, -5});
    Box("Far", {0, 0, -10});
  }
  // Set by the constructor; tests pass it as the object a query should leave out.
  GameObject* body = nullptr;
};

TEST_F(BufferScene, BufferFormsAnswerAsTheAllocatingOnesAndReuseTheBuffer) {
  // A null object in the last place leaves nothing out, which makes these parameters match the
  // plain calls used for comparison.
  const QueryParams all{kAllLayers, QueryTriggers::Ignore, nullptr};
  // Starts with one entry more than the four expected hits, so a query that appended or only
  // overwrote the front would leave a wrong size.
  std::vector<RaycastHit> hits(5);  // stale entries are cleared
  EXPECT_EQ(world.RaycastAll({0, 0, 0}, kAlongTheRow, 100, hits, all), 4U);
  EXPECT_EQ(HitNames(hits), HitNames(world.RaycastAll({0, 0, 0}, kAlongTheRow, 100, kAllLayers,
                                                      QueryTriggers::Ignore)));
  EXPECT_EQ(HitNames(hits), (std::vector<std::string>{"Body", "Part", "Wall", "Far"}));
  EXPECT_NEAR(hits[2].distance, 4.5F, 1e-3F);
  EXPECT_NEAR(hits[2].point.z, -4.5F, 1e-3F);
  EXPECT_NEAR(hits[2].normal.z, 1.0F, 1e-3F);

  // Fills the same vector again, so the ray hits from above must be gone.
  EXPECT_EQ(world.SphereCastAll({0, 0, 0}, 0.2F, kAlongTheRow, 100, hits, all), 4U);
  EXPECT_EQ(HitNames(hits), HitNames(world.SphereCastAll({0, 0, 0}, 0.2F, kAlongTheRow, 100,
                                                         kAllLayers, QueryTriggers::Ignore)));
  // The sphere stops when its centre is one radius short of the wall: 4.5 - 0.2 = 4.3.
  EXPECT_NEAR(hits[2].distance, 4.3F, 0.03F);
  // Without a direction there is nothing to hit, yet the old entries must still be cleared.
  EXPECT_EQ(world.RaycastAll({0, 0, 0}, glm::vec3(0.0F), 100, hits, all), 0U);
  EXPECT_TRUE(hits.empty());

  std::vector<Collider*> found;
  // The capsule's axis runs through the centres of all four boxes. The next calls reuse the
  // vector, which must shrink from four entries to one.
  EXPECT_EQ(world.OverlapCapsule({0, 0, 0}, {0, 0, -12}, 0.1F, found, all), 4U);
  EXPECT_EQ(world.OverlapSphere({0, 0, -5}, 0.2F, found, all), 1U);
  EXPECT_EQ(NameOf(found.front()), "Wall");
  EXPECT_EQ(world.OverlapBox({0, 0, -10}, glm::vec3(0.1F), {1, 0, 0, 0}, found, all), 1U);
  EXPECT_EQ(NameOf(found.front()), "Far");
}

TEST_F(BufferScene, AQueryLeavesOutTheIgnoredObjectAndItsChildren) {
  // Only the parent is named, but Part hangs below it and must be left out too; otherwise Part
  // would be the nearest hit.
  const QueryParams own{kAllLayers, QueryTriggers::Ignore, body};
  RaycastHit hit;
  ASSERT_TRUE(world.Raycast({0, 0, 0}, kAlongTheRow, 100, hit, own));
  EXPECT_EQ(NameOf(hit.collider), "Wall");
  ASSERT_TRUE(world.SphereCast({0, 0, 0}, 0.2F, kAlongTheRow, 100, hit, own));
  EXPECT_EQ(NameOf(hit.collider), "Wall");
  EXPECT_NEAR(hit.distance, 4.3F, 0.03F);
  std::vector<RaycastHit> hits;
  world.RaycastAll({0, 0, 0}, kAlongTheRow, 100, hits, own);
  EXPECT_EQ(HitNames(hits), (std::vector<std::string>{"Wall", "Far"}));
  std::vector<Collider*> found;
  // Overlaps honour the ignored object as well: Wall and Far are left of the four.
  EXPECT_EQ(world.OverlapCapsule({0, 0, 0}, {0, 0, -12}, 0.1F, found, own), 2U);
  EXPECT_FALSE(world.Raycast({0, 0, 0}, kAlongTheRow, 4, hit, own));  // only the body within 4 m
}

// Only Near lies inside the watched box, which spans -1 to 1 on each axis. Far is 20 m away along
// x and Ball starts 5 m up, so their changes must not count.
TEST_F(PhysicsFixture, ChangeStampsTellWhatMovedInABox) {
  BoxCollider* near = Box("Near", {0, 0, 0});
  BoxCollider* far = Box("Far", {20, 0, 0});
  Ball("Ball", {0, 5, 0})->Object().AddComponent<RigidBody>();
  Steps(1);
  // Taken after a step, so the creation of the three colliders already counts as past.
  const auto stamp = world.CurrentStamp();
  const glm::vec3 lo(-1, -1, -1);
  const glm::vec3 hi(1, 1, 1);
  EXPECT_FALSE(world.ChangedSince(stamp, lo, hi, kAllLayers, nullptr));

  far->GetTransform().SetPosition({20, 1, 0});
  Steps(1);  // the falling ball changes too, but far above the box
  EXPECT_FALSE(world.ChangedSince(stamp, lo, hi, kAllLayers, nullptr)) << "moved outside";
  // The collider's own stamp rises although the box saw no change: the stamp tells that it moved,
  // ChangedSince also where.
  EXPECT_GT(PhysicsWorld::StampOf(*far), stamp);
  EXPECT_LE(PhysicsWorld::StampOf(*near), stamp);

  near->GetTransform().SetPosition({0, 0.1F, 0});
  // Passes the move on to the world without a step, so Ball does not fall any further.
  world.SyncTransforms();
  EXPECT_TRUE(world.ChangedSince(stamp, lo, hi, kAllLayers, nullptr));
  // Near is the only change in the box, so leaving its object out gives no change.
  EXPECT_FALSE(world.ChangedSince(stamp, lo, hi, kAllLayers, &near->Object())) << "ignored";
  // Near is on layer 0, which a mask of layer 3 alone does not include.
  EXPECT_FALSE(world.ChangedSince(stamp, lo, hi, engine::physics::LayerBit(3), nullptr));
  // Measured from a fresh stamp the same move is old news, so a caller that keeps the latest stamp
  // is told of each change once.
  EXPECT_FALSE(world.ChangedSince(world.CurrentStamp(), lo, hi, kAllLayers, nullptr));

  const auto before = world.CurrentStamp();
  // Neither a step nor SyncTransforms follows, so adding the collider must itself count as a
  // change.
  Box("New", {0.5F, 0, 0});
  EXPECT_TRUE(world.ChangedSince(before, lo, hi, kAllLayers, nullptr)) << "a new collider";
  near->Object().SetActive(false);
  // An inactive object's collider has stamp 0, below the stamps taken here, so comparing stamps
  // alone does not reveal that it went away.
  EXPECT_EQ(PhysicsWorld::StampOf(*near), 0U);
  EXPECT_GT(world.CurrentStamp(), before);
}

}  // namespace
}  // namespace physics_test
