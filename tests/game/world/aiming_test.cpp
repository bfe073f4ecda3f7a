// Aiming on a small physics scene (ray, aim-assist capsule, the enemy preference), and the
// interaction cursors and outlines that follow what is aimed at.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../game_fixture.h"
#include "engine/inventory/interaction.h"
#include "engine/inventory/inventory.h"
#include "engine/inventory/inventory_registry.h"
#include "engine/inventory/item_content.h"
#include "engine/inventory/item_slots.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer.h"
#include "engine/ui/rect_transform.h"
#include "engine/visual/visual.h"
#include "game/framework/views_system.h"
#include "game/inventory/my_inventory.h"
#include "game/world/aiming.h"
#include "game/world/interaction_cursors.h"
#include "game/world/outline.h"

namespace Keldara::Testing {
namespace {

namespace phys = engine::physics;
namespace inv = engine::inventory;

constexpr int kTargetLayer = 9;
// Layers are named by index but filtered by mask, so the index must go through LayerBit before it
// is used in a mask field.
constexpr phys::LayerMask kTargets = phys::LayerBit(kTargetLayer);
constexpr glm::vec3 kEye{0, 1.6F, 0};  // looking along -Z

// Each frame the aiming component looks from the eye along -Z and writes what it selects into the
// raycast model, which the tests read back. The model must be on the holder and the masks set
// before the first frame runs.
class AimingFixture : public GameFixture {
 protected:
  AimingFixture() {
    holder->raycastModel = AddModel<Models::RaycastModel>("RaycastModel");
    // The player's own body around the eye, on the target layer: never aimed at.
    player = scene->CreateObject("Player");
    player->SetTag("Player");
    player->SetLayer(kTargetLayer);
    // The capsule spans heights 0 to 1.8 with radius 0.4, so the eye at 1.6 is inside it and
    // aiming begins within a collider on the target layer.
    auto* body = player->AddComponent<phys::CapsuleCollider>();
    body->SetRadius(0.4F);
    body->SetHeight(1.8F);
    body->SetCenter({0, 0.9F, 0});
    // Kinematic, so gravity does not pull the player down between frames and the eye height stays
    // at 1.6.
    player->AddComponent<phys::RigidBody>()->SetKinematic(true);
    holder->playerGO = player;
    // A child of the player, so StandAt moves the eye along with the body.
    eye = scene->CreateObject("Eye", player);
    eye->GetTransform().SetLocalPosition(kEye);
    aim = eye->AddComponent<RaycastManager>();
    // The ray also sees layer 0, but only the target layer can be selected. That lets something be
    // in the way without becoming a target itself.
    aim->rayCastMask = phys::LayerBit(0) | kTargets;
    aim->targetMask = kTargets;
    // Records every change, including the null that reports a lost target, so tests can check how
    // often the event was raised.
    changed = holder->raycastModel->OnHitChanged.Subscribe(
        [this](phys::Collider* c) { hits.push_back(c); });
  }

  // The ball is centred on the given point, so its surface is nearer to the eye by the radius.
  // Distances in the tests are measured to that surface.
  phys::Collider* Thing(const std::string& name, const glm::vec3& at, float radius,
                        int layer = kTargetLayer, const std::string& tag = "Untagged") {
    engine::GameObject* o = scene->CreateObject(name);
    o->GetTransform().SetPosition(at);
    o->SetLayer(layer);
    o->SetTag(tag);
    auto* ball = o->AddComponent<phys::SphereCollider>();
    ball->SetRadius(radius);
    return ball;
  }
  phys::Collider* Wall(float z) {
    engine::GameObject* o = scene->CreateObject("Wall");
    // Three metres high around 1.5, the wall reaches from the ground to 3 m and blocks the
    // straight line of sight.
    o->GetTransform().SetPosition({0, 1.5F, z});
    auto* box = o->AddComponent<phys::BoxCollider>();
    box->SetSize({6, 3, 0.2F});
    return box;
  }
  // One frame with a physics step, so the world knows what moved.
  void Frame() { engine.Tick(engine::Time::kFixedDeltaTime); }
  Models::RaycastModel& Model() { return *holder->raycastModel; }
  void StandAt(float z) { player->GetTransform().SetPosition({0, 0, z}); }

  // Members are built before the constructor body runs, so the world exists before the first
  // collider is added.
  phys::PhysicsWorld world{engine};
  engine::GameObject* player = nullptr;
  engine::GameObject* eye = nullptr;
  RaycastManager* aim = nullptr;
  std::vector<phys::Collider*> hits;
  // Declared after the list its callback writes to, so it is destroyed first.
  engine::Subscription changed;
};

TEST_F(AimingFixture, TheRayTakesTheTargetItMeetsFirstPassingThePlayersOwnBody) {
  phys::Collider* chest = Thing("Chest", {0, 1.6F, -3}, 0.5F);
  Frame();
  ASSERT_EQ(Model().HitCollider(), chest);
  // The centre is 3 m away and the radius is 0.5, so the ray meets the surface at 2.5 m.
  EXPECT_NEAR(Model().HitDistance(), 2.5F, 1e-3F);
  EXPECT_NEAR(Model().HitPoint().z, -2.5F, 1e-3F);
  EXPECT_EQ(Model().RaycastStartPoint(), kEye);
  Frame();
  Frame();
  // Three frames on the same target leave a single entry.
  EXPECT_EQ(hits, std::vector<phys::Collider*>{chest}) << "raised only when it changes";
}

TEST_F(AimingFixture, AnEnemyInTheCapsuleIsStillSelectedBehindAWall) {
  Wall(-2);
  // The ball's near edge is 0.3 - 0.15 = 0.15 m beside the line of sight, so the ray alone would
  // miss it even without the wall. It is the wider capsule that finds it.
  phys::Collider* enemy = Thing("Enemy", {0.3F, 1.6F, -5}, 0.15F, kTargetLayer, "Enemy");
  Frame();
  ASSERT_EQ(Model().HitCollider(), enemy);
  // The distance is the enemy's, about 4.86 m, and not the 1.9 m to the face of the wall.
  EXPECT_NEAR(Model().HitDistance(), glm::length(enemy->ClosestPoint(kEye) - kEye), 1e-4F);
}

TEST_F(AimingFixture, AWallWithNothingBehindItIsNoTarget) {
  Wall(-2);
  Frame();
  EXPECT_FALSE(Model().HasHitObject());
  // With no target the distance and point are zero and do not keep the place where the wall was
  // met.
  EXPECT_EQ(Model().HitDistance(), 0.0F);
  EXPECT_EQ(Model().HitPoint(), glm::vec3(0.0F));
}

// One pairing of tags for two balls on either side of the line of sight, and which of them should
// win.
struct CapsuleCase {
  const char* name;
  const char* nearTag;  // 2 m away, 0.45 m off the line of sight
  const char* farTag;   // 4 m away, on the other side
  bool expectFar;
};

class CapsuleAimTest : public AimingFixture, public ::testing::WithParamInterface<CapsuleCase> {};

TEST_P(CapsuleAimTest, PrefersAnEnemyAndReportsTheChosenOnesPointAndDistance) {
  const CapsuleCase& c = GetParam();
  // Centred 0.55 m aside with radius 0.1, each ball leaves the ray 0.45 m of room, so the choice
  // falls to the capsule.
  phys::Collider* nearer = Thing("Near", {0.55F, 1.6F, -2}, 0.1F, kTargetLayer, c.nearTag);
  phys::Collider* farther = Thing("Far", {-0.55F, 1.6F, -4}, 0.1F, kTargetLayer, c.farTag);
  Frame();
  phys::Collider* chosen = c.expectFar ? farther : nearer;
  ASSERT_EQ(Model().HitCollider(), chosen);
  // The point and distance are the chosen collider's, not those of something nearer: a
  // 2 m weapon must not reach an enemy 4 m away because a bush stands at 2 m.
  const glm::vec3 expected = chosen->ClosestPoint(kEye);
  EXPECT_NEAR(glm::length(Model().HitPoint() - expected), 0.0F, 1e-4F);
  EXPECT_NEAR(Model().HitDistance(), glm::length(expected - kEye), 1e-4F);
  // The far ball is about 3.94 m away. Reporting the near one's distance, about 1.98 m, would put
  // it inside the default range of 2 m.
  if (c.expectFar) {
    EXPECT_GT(Model().HitDistance(), Model().DefaultWeaponRange());
  }
}

// Only an enemy behind something that is not an enemy overrides nearness. Between two of the same
// kind, the nearer one wins.
INSTANTIATE_TEST_SUITE_P(Cases, CapsuleAimTest,
                         ::testing::Values(CapsuleCase{"BushThenEnemy", "Untagged", "Enemy", true},
                                           CapsuleCase{"EnemyThenBush", "Enemy", "Untagged", false},
                                           CapsuleCase{"TwoBushes", "Untagged", "Untagged", false},
                                           CapsuleCase{"TwoEnemies", "Enemy", "Enemy", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AimingFixture, ATargetThatGoesAwayIsReportedGoneOnce) {
  phys::Collider* chest = Thing("Chest", {0, 1.6F, -3}, 0.5F);
  Frame();
  ASSERT_EQ(Model().HitCollider(), chest);
  // The collider is gone at once, before another frame runs, so the model must already say there
  // is no target and must not hand out the old pointer.
  scene->DestroyImmediate(&chest->Object());
  EXPECT_FALSE(Model().HasHitObject());
  Frame();
  Frame();
  // One null follows the chest, however many empty frames come after it.
  EXPECT_EQ(hits, (std::vector<phys::Collider*>{chest, nullptr}));
}

// ---- interaction cursors and outlines ----

// A rock: outlined within weapon reach, not interactive.
class Rock : public engine::Component, public IOutlineTarget {
 public:
  // Differs from the 3 used for interactive things, so a test can tell whose colour was applied.
  int GetColor() override { return 2; }
  const std::vector<engine::Visual*>& GetRenderers() override {
    // Filled on each call because the visual is assigned only after the component was added. The
    // list is a member so that the returned reference outlives the call.
    renderers = {visual};
    return renderers;
  }
  engine::Event<IOutlineTarget*>& OnDeactivate() override { return deactivate; }
  // Passes itself along, so a listener knows which target to drop.
  void Deplete() { deactivate.Invoke(this); }
  engine::Visual* visual = nullptr;
  std::vector<engine::Visual*> renderers;
  engine::Event<IOutlineTarget*> deactivate;
};

// Counts the loot cursor's interactions (the loot window is not part of these tests).
class CountingLootCursor final
    : public Views::InteractCursorViewController<Views::LootCursorDataViewController> {
 public:
  void Interact() override { interactions.push_back(Target()); }
  // Static because the views registry creates the controller by name and the test holds no pointer
  // to it. It therefore outlives a single test and has to be cleared by the fixture.
  static inline std::vector<InteractionObject*> interactions;
};

// Adds what the cursors need on top of aiming: item definitions, an inventory with a hand slot, a
// canvas and the views system. The two controllers come last, once the models and views they use
// are in place.
class CursorsFixture : public AimingFixture {
 protected:
  CursorsFixture() {
    inv::LoadItemContentDirectory(registry, KELDARA_SOURCE_DIR "/content/items");
    engine.GetServices().Add<inv::InventoryRegistry>(registry);
    auto inventory = std::make_unique<MyInventory>();  // built from its layout when created
    // The layout has to be complete before the component is handed to the player.
    inventory->collections = {{"EquippedWeapon", 0, 99, {{"Hand", {}}}}, {"Equippable", 1, 99, {}}};
    player->AddComponent(std::move(inventory));
    player->AddComponent<inv::Interactor>();
    holder->outlineModel = AddModel<Models::OutlineModel>("OutlineModel");
    holder->interactionCursorsModel =
        AddModel<Models::InteractionCursorsModel>("InteractionCursorsModel");

    canvas = &engine::ui::BuildStandardCanvas(*scene);
    engine::GameObject* o = scene->CreateObject("Views");
    // Kept off while the pool, layers, templates and registry are filled in, and switched on only
    // when the views system has them all.
    o->SetActive(false);
    views = o->AddComponent<ViewsSystem>();
    views->viewsPoolTransform = canvas->Pool();
    views->layers.Set(LayerID::Base, canvas->Layer(engine::ui::LayerID::Base));
    ViewsProvider::ProviderDictionary templates;
    templates.Set(ViewID::DefaultCursor, "DefaultCursor");
    templates.Set(ViewID::InteractCursor, "InteractCursor");
    views->viewsProvider = ViewsProvider(templates);
    RegisterInteractionCursorViews(viewsRegistry);
    // Registered after the standard views and under the loot cursor's own name, so a tap on a
    // chest ends up in the counting class.
    viewsRegistry.AddController<CountingLootCursor>("LootCursorViewController");
    views->registry = &viewsRegistry;
    o->SetActive(true);
    CountingLootCursor::interactions.clear();

    outlines =
        scene->CreateObject("OutlineController")->AddComponent<Controllers::OutlineController>();
    cursors = scene->CreateObject("InteractionCursors")
                  ->AddComponent<Controllers::InteractionCursorsController>();
  }

 public:
  // The destructor body runs before the members are destroyed, so the service is withdrawn while
  // the registry it refers to still exists.
  ~CursorsFixture() override { engine.GetServices().Remove<inv::InventoryRegistry>(); }

 protected:
  // An interactive thing of the kind with a visual to outline, 0.5 m across, at z.
  InteractionObject* Interactive(const char* name, InteractionObjectID id, float z) {
    // The centre is set back by the radius, so the near surface lies exactly at z: for -2.5 that
    // is 2.5 m from the eye.
    phys::Collider* c = Thing(name, {0, 1.6F, z - 0.5F}, 0.5F);
    // The visual sits on a child, as VisualOf expects when it searches below the collider's
    // object.
    scene->CreateObject("Model", &c->Object())->AddComponent<engine::Visual>();
    auto* object = c->Object().AddComponent<InteractionObject>();
    object->interactionObjectID = id;
    object->outlineColor = 3;
    return object;
  }
  engine::Visual* VisualOf(engine::Component& c) {
    return c.Object().GetComponentInChildren<engine::Visual>();
  }

  inv::InventoryRegistry registry;
  ViewsRegistry viewsRegistry;
  engine::ui::Canvas* canvas = nullptr;
  ViewsSystem* views = nullptr;
  Controllers::OutlineController* outlines = nullptr;
  Controllers::InteractionCursorsController* cursors = nullptr;
};

TEST_F(CursorsFixture, AChestWithinReachShowsTheLootCursorAndOutlineOnlyThere) {
  EXPECT_EQ(cursors->CursorConfig(), ViewConfigID::DefaultCursor) << "shown from the start";
  // At 2.5 m the chest is beyond the 2 m of empty hands and still gets its cursor and outline, so
  // interactive things follow a longer reach than the weapon's.
  InteractionObject* chest = Interactive("Chest", InteractionObjectID::Loot, -2.5F);
  Frame();
  Frame();
  EXPECT_EQ(cursors->CursorConfig(), ViewConfigID::LootCursor);
  EXPECT_TRUE(views->IsShow(ViewConfigID::LootCursor));
  EXPECT_FALSE(views->IsShow(ViewConfigID::DefaultCursor)) << "one cursor at a time";
  EXPECT_TRUE(VisualOf(*chest)->outlined);
  EXPECT_EQ(VisualOf(*chest)->outlineColor, 3);

  holder->interactionCursorsModel->InteractionTap();
  EXPECT_EQ(CountingLootCursor::interactions, std::vector<InteractionObject*>{chest});

  StandAt(1);  // the chest is now 3.5 m away
  Frame();
  Frame();
  // The chest is still aimed at. It is the distance alone that takes away its cursor and outline.
  EXPECT_EQ(Model().HitCollider()->Object().Name(), "Chest");
  EXPECT_EQ(cursors->CursorConfig(), ViewConfigID::DefaultCursor);
  EXPECT_FALSE(VisualOf(*chest)->outlined);
  EXPECT_EQ(outlines->OutlinedCount(), 0U);
  holder->interactionCursorsModel->InteractionTap();  // the hidden loot cursor does not listen
  EXPECT_EQ(CountingLootCursor::interactions.size(), 1U);
}

TEST_F(CursorsFixture, ThePickupCursorPicksUpWhenPressedOrTapped) {
  InteractionObject* pickup = Interactive("Berries", InteractionObjectID::Pickup, -1.5F);
  auto* interactable = pickup->Object().AddComponent<inv::Interactable>();
  int interactions = 0;
  // Counts at the interactable itself, so a tap and a press are both seen to reach the thing and
  // not only the cursor.
  auto counting = interactable->OnInteract().Subscribe([&](inv::Interactor&) { ++interactions; });
  Frame();
  Frame();
  ASSERT_EQ(cursors->CursorConfig(), ViewConfigID::PickupCursor);
  holder->interactionCursorsModel->InteractionTap();
  EXPECT_EQ(interactions, 1);
  // A finger on the cursor, as the screen reports it.
  engine::GameObject* ring = cursors->CursorView()->ViewObject().Find("Cursor");
  ASSERT_NE(ring, nullptr);
  // The ring's rectangle is read only after a layout pass, so that the press lands where the
  // cursor really is.
  canvas->Layout();
  const glm::vec2 at = ring->GetComponent<engine::ui::RectTransform>()->VisibleRect().Center();
  auto* finger = canvas->Object().GetComponent<engine::ui::PointerInput>();
  finger->Press(1, at);
  EXPECT_EQ(interactions, 2);
  finger->Release(1, at);
  EXPECT_EQ(interactions, 2) << "the press interacts, not the release";
}

TEST_F(CursorsFixture, ARockIsOutlinedWithinTheReachOfTheWeaponInHand) {
  // 2.1 m lies between the default reach of 2.0 and the hatchet's 2.2, so only the change of
  // weapon can switch the outline on.
  auto* rockCollider = Thing("Rock", {0, 1.6F, -2.6F}, 0.5F);  // surface 2.1 m away
  auto* rock = rockCollider->Object().AddComponent<Rock>();
  rock->visual =
      scene->CreateObject("Model", &rockCollider->Object())->AddComponent<engine::Visual>();
  Frame();
  Frame();
  EXPECT_FLOAT_EQ(cursors->WeaponRange(), 2.0F) << "empty hands reach the default range";
  EXPECT_FALSE(rock->visual->outlined);

  FindInventory(*player)
      ->GetSlotCollection("EquippedWeapon")
      ->AddItem(*registry.FindDefinition("Hatchet"), 1);  // "Range" 2.2
  // The new range is read before another frame runs. The outline is checked after one.
  EXPECT_FLOAT_EQ(cursors->WeaponRange(), 2.2F);
  Frame();
  EXPECT_TRUE(rock->visual->outlined);
  EXPECT_EQ(rock->visual->outlineColor, 2);
  EXPECT_EQ(cursors->CursorConfig(), ViewConfigID::DefaultCursor) << "nothing to interact with";

  // No frame runs before the checks, so the outline controller has to react to the event itself.
  rock->Deplete();  // loses its outline at once
  EXPECT_FALSE(rock->visual->outlined);
  EXPECT_EQ(outlines->OutlinedCount(), 0U);
}

TEST_F(CursorsFixture, SwitchingTheControllersOffHidesTheCursorAndTakesOutlinesOff) {
  InteractionObject* chest = Interactive("Chest", InteractionObjectID::Loot, -2);
  Frame();
  Frame();
  ASSERT_TRUE(VisualOf(*chest)->outlined);
  // The outline goes too, although its own controller is still on, and no cursor is left, not even
  // the default one.
  cursors->Object().SetActive(false);
  EXPECT_FALSE(VisualOf(*chest)->outlined);
  EXPECT_FALSE(views->IsShow(ViewConfigID::LootCursor));
  EXPECT_FALSE(views->IsShow(ViewConfigID::DefaultCursor));
  // Switching back on must pick up the chest again within one frame, although the aimed-at
  // collider never changed in between.
  cursors->Object().SetActive(true);
  Frame();
  EXPECT_TRUE(views->IsShow(ViewConfigID::LootCursor));
  // The other half of the pair: with the outline controller off, no outline may stay behind on the
  // chest.
  outlines->Object().SetActive(false);
  EXPECT_FALSE(VisualOf(*chest)->outlined);
}

}  // namespace
}  // namespace Keldara::Testing
