/*
 * Moves balls through a physics scene and compares the resulting event calls with an expected
 * list. Journals attached to the objects append one line per call to the fixture's shared vector,
 * so one comparison checks which calls came, how often and in what order across objects. Events
 * come out of Steps, but also at once when something is disabled, deactivated or destroyed. A test
 * that wants a listener to act sets onEnter or onExit, which then runs inside the engine's own
 * call.
 */
#include <string>
#include <vector>

#include "engine/physics/contact_listener.h"
#include "physics_fixture.h"

namespace physics_test {
namespace {

using engine::physics::Collision;
using engine::physics::ICollisionListener;
using engine::physics::ITriggerListener;

// Writes every contact call into a shared journal, with the x of the moving ball.
class Journal : public engine::Component, public ITriggerListener, public ICollisionListener {
 public:
  Journal(std::vector<std::string>& lines, std::string who) : lines_(lines), who_(std::move(who)) {}
  std::function<void(Collider&)> onEnter, onExit;
  std::vector<Collision> collisions;

  // The line is written before the hook runs, because a hook may destroy the other object and its
  // name could no longer be read.
  void OnTriggerEnter(Collider& other) override {
    Note("enter " + other.Object().Name());
    if (onEnter) onEnter(other);
  }
  void OnTriggerExit(Collider& other) override {
    Note("exit " + other.Object().Name());
    if (onExit) onExit(other);
  }
  void OnCollisionEnter(const Collision& c) override {
    collisions.push_back(c);
    Note("hit " + c.collider->Object().Name());
  }
  void OnCollisionExit(const Collision& c) override { Note("part " + c.collider->Object().Name()); }

 private:
  void Note(const std::string& what) { lines_.push_back(who_ + ": " + what); }
  std::vector<std::string>& lines_;
  std::string who_;
};

class Triggers : public PhysicsFixture {
 protected:
  Triggers() {
    // The zone is 2 wide around the origin, so its faces lie at -1 and 1. It is present in each
    // test of this fixture.
    zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, 0, true);
    zoneJournal = zone->Object().AddComponent<Journal>(lines, "zone");
  }
  // A weightless ball rolling along x at 5 m/s from x = -4.
  RigidBody* Roll() {
    SphereCollider* ball = Ball("Ball", {-4, 0, 0});
    ballJournal = ball->Object().AddComponent<Journal>(lines, "ball");
    auto* body = ball->Object().AddComponent<RigidBody>();
    // Without gravity the speed stays constant and x follows from the step count: 100 steps cover
    // 10 m, which is 0.1 m a step.
    body->SetUseGravity(false);
    body->SetVelocity({5, 0, 0});
    return body;
  }
  float BallX() const { return scene->Find("Ball")->GetTransform().Position().x; }

  std::vector<std::string> lines;
  BoxCollider* zone = nullptr;
  Journal* zoneJournal = nullptr;
  Journal* ballJournal = nullptr;
};

TEST_F(Triggers, ABodyPassingThroughEntersAndExitsOnceOnBothSides) {
  Roll();
  float enteredAt = 0;
  zoneJournal->onEnter = [&](Collider&) { enteredAt = BallX(); };
  Steps(100);  // 10 m: through the zone and out
  EXPECT_EQ(lines, (std::vector<std::string>{"zone: enter Ball", "ball: enter Zone",
                                             "zone: exit Ball", "ball: exit Zone"}));
  // The ball's surface meets the zone's face at x = -1.
  EXPECT_NEAR(enteredAt, -1.5F, 0.15F);
  EXPECT_GT(BallX(), 5.0F);  // a trigger does not stop it
}

TEST_F(Triggers, StaticSceneryInsideAZoneSetsNothingOff) {
  Box("Rock", {0.5F, 0, 0});
  Steps(10);
  EXPECT_TRUE(lines.empty());
}

TEST_F(Triggers, KinematicBodiesSetZonesOffWhenMovedByTheirTransform) {
  SphereCollider* walker = Ball("Walker", {-4, 0, 0});
  walker->Object().AddComponent<RigidBody>()->SetKinematic(true);
  Steps(2);
  // The jump gives the body no velocity; the steps after it let the world notice the new place.
  // The walker has no journal, so only the zone writes lines.
  walker->Object().GetTransform().SetPosition({0, 0, 0});
  Steps(2);
  walker->Object().GetTransform().SetPosition({4, 0, 0});
  Steps(2);
  EXPECT_EQ(lines, (std::vector<std::string>{"zone: enter Walker", "zone: exit Walker"}));
}

TEST_F(Triggers, LeavingTheWorldInsideAZoneEndsTheOverlapOnce) {
  const struct {
    const char* label;
    std::function<void()> leave;
  } ways[] = {
      {"collider disabled",
       [this] { scene->Find("Ball")->GetComponent<Collider>()->SetEnabled(false); }},
      {"object deactivated", [this] { scene->Find("Ball")->SetActive(false); }},
      {"object destroyed", [this] { scene->DestroyImmediate(scene->Find("Ball")); }},
      {"zone disabled", [this] { zone->SetEnabled(false); }},
  };
  for (const auto& way : ways) {
    lines.clear();
    zone->SetEnabled(true);
    if (GameObject* old = scene->Find("Ball")) scene->DestroyImmediate(old);
    Roll();
    Steps(30);  // centre at x = -1: inside
    ASSERT_EQ(lines.size(), 2U) << way.label;
    way.leave();
    // Told at once, while the collider still exists, and never again.
    EXPECT_EQ(lines.size(), 4U) << way.label;
    // Another 60 steps would take a live ball to x = 5, past the far face, where a second exit
    // would show. The ASSERT above guarantees two lines, so begin() + 2 stays within the vector.
    Steps(60);
    const std::vector<std::string> exits(lines.begin() + 2, lines.end());
    EXPECT_EQ(exits, (std::vector<std::string>{"zone: exit Ball", "ball: exit Zone"})) << way.label;
  }
}

TEST_F(Triggers, AListenerMayDestroyWhatEnteredAtOnce) {
  Roll();
  // The zone hears of the overlap first, so the ball is gone before its own journal is called and
  // "ball: enter Zone" never appears. The zone still gets the exit that pairs with its enter.
  zoneJournal->onEnter = [&](Collider& other) { scene->DestroyImmediate(&other.Object()); };
  Steps(100);
  EXPECT_EQ(lines, (std::vector<std::string>{"zone: enter Ball", "zone: exit Ball"}));
  EXPECT_EQ(world.ColliderCount(), 1U);
}

TEST_F(Triggers, AListenerMayDestroyWhatIsLeavingWhileItLeaves) {
  Roll();
  Steps(30);
  // Set once the ball is inside. Disabling the collider then runs this hook from within
  // SetEnabled, and it destroys the very object being disabled, before the ball's own exit could
  // be written.
  zoneJournal->onExit = [&](Collider& other) { scene->DestroyImmediate(&other.Object()); };
  scene->Find("Ball")->GetComponent<Collider>()->SetEnabled(false);
  EXPECT_EQ(scene->Find("Ball"), nullptr);
  Steps(10);
  EXPECT_EQ(lines,
            (std::vector<std::string>{"zone: enter Ball", "ball: enter Zone", "zone: exit Ball"}));
}

TEST_F(Triggers, CollisionsAreReportedToBothSidesWithTheirNormals) {
  // The ball falls through the zone's place, and trigger lines would mix with the collision lines.
  zone->SetEnabled(false);
  BoxCollider* ground = Box("Ground", {0, -0.5F, 0}, {20, 1, 20});
  auto* groundJournal = ground->Object().AddComponent<Journal>(lines, "ground");
  SphereCollider* ball = Ball("Ball", {0, 2, 0});
  auto* ballListener = ball->Object().AddComponent<Journal>(lines, "ball");
  ball->Object().AddComponent<RigidBody>();
  Steps(100);
  EXPECT_EQ(lines, (std::vector<std::string>{"ground: hit Ball", "ball: hit Ground"}));
  ASSERT_EQ(ballListener->collisions.size(), 1U);
  EXPECT_EQ(ballListener->collisions[0].collider, ground);
  EXPECT_NEAR(ballListener->collisions[0].normal.y, 1.0F, 1e-3F);  // from the ground to the ball
  // The ground's top is at y = 0 and the ball's radius is 0.5, so it falls 1.5 m from y = 2; at
  // earth gravity that gives about 5.4 m/s downwards.
  EXPECT_LT(ballListener->collisions[0].relativeVelocity.y, -5.0F);
  ASSERT_EQ(groundJournal->collisions.size(), 1U);
  EXPECT_NEAR(groundJournal->collisions[0].normal.y, -1.0F, 1e-3F);
  // Lifting the ball away ends the contact.
  ball->Object().GetTransform().SetPosition({0, 5, 0});
  Steps(2);
  EXPECT_EQ(lines.back(), "ball: part Ground");
}

}  // namespace
}  // namespace physics_test
