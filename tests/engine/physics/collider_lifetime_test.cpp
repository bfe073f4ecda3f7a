/*
 * Checks that what a raycast can hit follows the enabling, activation, destruction, shape, layer
 * and pose of colliders, and that colliders can outlast their physics world. Most tests make one
 * change and then ask Aimed, which casts the same ray from the origin along -z and names the
 * collider it meets. The last test owns its engine and world, because it has to end the world
 * while the scene lives on.
 */
#include "physics_fixture.h"

namespace physics_test {
namespace {

constexpr glm::vec3 kAhead(0.0F, 0.0F, -1.0F);

class Lifetime : public PhysicsFixture {
 protected:
  std::string Aimed() {
    const auto hit = world.Raycast({0, 0, 0}, kAhead, 100);
    // A miss passes null on to NameOf, which the tests expect to come back as "(none)".
    return NameOf(hit ? hit->collider : nullptr);
  }
};

TEST_F(Lifetime, DisabledOrInactiveCollidersAreNotHitUntilBack) {
  BoxCollider* near = Box("Near", {0, 0, -3});
  Box("Far", {0, 0, -8});
  EXPECT_EQ(Aimed(), "Near");
  near->SetEnabled(false);
  EXPECT_FALSE(near->IsInWorld());
  EXPECT_EQ(Aimed(), "Far");
  near->SetEnabled(true);
  EXPECT_EQ(Aimed(), "Near");
  // Switching off a parent takes the children's colliders out too.
  GameObject* group = scene->CreateObject("Group");
  near->Object().SetParent(group, true);
  group->SetActive(false);
  EXPECT_EQ(Aimed(), "Far");
  group->SetActive(true);
  EXPECT_EQ(Aimed(), "Near");
  // Near has left and rejoined twice by now; a count of 2 shows it was not added a second time.
  EXPECT_EQ(world.ColliderCount(), 2U);
}

TEST_F(Lifetime, DestroyedObjectsLeaveTheWorld) {
  BoxCollider* near = Box("Near", {0, 0, -3});
  BoxCollider* far = Box("Far", {0, 0, -8});
  scene->Destroy(&near->Object());
  Steps(1);  // destruction happens at the end of the frame
  EXPECT_EQ(Aimed(), "Far");
  scene->DestroyImmediate(&far->Object());
  EXPECT_EQ(Aimed(), "(none)");
  EXPECT_EQ(world.ColliderCount(), 0U);
  Steps(2);
}

TEST_F(Lifetime, ShapeLayerAndPoseChangesReachTheWorld) {
  BoxCollider* box = Box("Box", {0, 3, -3});
  EXPECT_EQ(Aimed(), "(none)");
  // Centred at y = 3 and 7 m tall, the box spans -0.5 to 6.5 and crosses the ray. Moving its
  // centre up by 10 then lifts it to 9.5 to 16.5, clear of the ray again.
  box->SetSize({1, 7, 1});  // now reaches down past y = 0
  EXPECT_EQ(Aimed(), "Box");
  box->SetCenter({0, 10, 0});
  EXPECT_EQ(Aimed(), "(none)");
  box->SetCenter({0, 0, 0});
  box->Object().SetLayer(engine::physics::kIgnoreRaycastLayer);
  EXPECT_EQ(Aimed(), "(none)");  // queries read the live layer
  box->Object().SetLayer(0);
  box->Object().GetTransform().SetPosition({5, 3, -3});
  // A new size or centre is seen at once, but a moved transform reaches queries only through
  // SyncTransforms.
  EXPECT_EQ(Aimed(), "Box");  // not synced yet
  world.SyncTransforms();
  EXPECT_EQ(Aimed(), "(none)");
}

TEST(PhysicsWorldLifetime, CollidersOutliveTheirWorldSafely) {
  engine::Engine engine;
  engine.GetLog().SetEcho(false);
  engine.RegisterScene(0, "test", [](engine::Scene&) {});
  engine::Scene& scene = engine.LoadScene(0);
  GameObject* o = scene.CreateObject("Crate");
  {
    // The inner block ends the world while the crate still holds its collider and body. What
    // follows ticks, switches and destroys them with no world present.
    PhysicsWorld world(engine);
    EXPECT_EQ(PhysicsWorld::Find(engine), &world);
    o->AddComponent<BoxCollider>();
    o->AddComponent<RigidBody>();
    engine.Tick(0.02);
  }
  EXPECT_EQ(PhysicsWorld::Find(engine), nullptr);
  EXPECT_FALSE(o->GetComponent<Collider>()->IsInWorld());
  engine.Tick(0.02);
  o->SetActive(false);
  o->SetActive(true);  // no world to join: said once per collider and body
  EXPECT_TRUE(engine.GetLog().HasContaining(engine::LogLevel::Error, "has no physics world"));
  scene.DestroyImmediate(o);
}

}  // namespace
}  // namespace physics_test
