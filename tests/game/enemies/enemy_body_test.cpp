/*
 * Drives one enemy at a time through hits, death, looting, revival and timed effects, and checks
 * the health, events, sounds and variables that result. Damage enters through EnemyDamageable or a
 * hit box that passes it on, lowers EnemyHealth, and on a kill by the player reaches the
 * experience payout and the loot roll. The fixture supplies the shared state behind that path: one
 * item, one loot table, the item registry and a running experience total. Enemies are assembled
 * switched off where several parts must be ready together, then switched on. Effects such as burn,
 * stun and frost need simulated time, so their tests advance the clock and check on either side of
 * each deadline.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/inventory/inventory.h"
#include "engine/inventory/inventory_registry.h"
#include "engine/inventory/item_collection.h"
#include "engine/physics/collider.h"
#include "engine/visual/visual.h"
#include "game/enemies/enemy_health.h"
#include "game/enemies/status_effects.h"
#include "game/enemies/targets.h"
#include "game/inventory/my_inventory.h"
#include "game/world/interaction_cursors.h"
#include "game/world/loot.h"
#include "game/world/outline.h"
#include "tests/game/enemies/enemies_fixture.h"

namespace Keldara::Testing {
namespace {

// Adds to the enemies fixture what a lootable death needs: a leveling model that reports
// experience, and loot for "Wolf" made of a single item.
class EnemyBodyTest : public EnemiesFixture {
 protected:
  EnemyBodyTest() {
    leveling = AddModel<Models::LevelingModel>("LevelingModel");
    holder->levelingModel = leveling;
    // The listener adds up instead of overwriting, so a payout made twice would show as 50 rather
    // than 25.
    paid = leveling->OnAddExperience.Subscribe([this](int xp) { experience += xp; });
    meat = &items.AddDefinition(1, "RawMeat");
    RandomLootSettings wolfLoot;
    // The tests below rely on one roll of this cell giving exactly 2 meat; changing it changes
    // their expected amounts.
    wolfLoot.randomLootCells = {RandomLootCell{{RandomLootItem{meat, 2, 2, 1}}, 0}};
    // The key must equal the lootTable name that LootableWolf sets, since the name is what links a
    // wolf to this table.
    tables.Add("Wolf", wolfLoot);
    engine.GetServices().Add<engine::inventory::InventoryRegistry>(items);
    engine.GetServices().Add<const LootTables>(tables);
  }

  // A wolf as its template makes it: a body's inventory, its loot table and experience, and
  // below it the collider the player loots it through, switched off.
  engine::GameObject* LootableWolf() {
    engine::GameObject* wolf = Enemy("Wolf", GroupID::Wolves, {0, 0, 0});
    // The wolf is off while its parts go on, so that switching it on at the end meets a body with
    // its inventory, loot table and child collider all in place.
    wolf->SetActive(false);
    wolf->AddComponent<engine::Visual>(engine::VisualData{"wolf"});
    engine::GameObject* body = scene->CreateObject("Body", wolf);
    body->AddComponent<engine::physics::BoxCollider>()->SetEnabled(false);
    body->AddComponent<InteractionObject>()->interactionObjectID = InteractionObjectID::Loot;
    wolf->AddComponent<MyInventory>()->maxStacks = 8;
    wolf->AddComponent<EnemyLoot>()->lootTable = "Wolf";
    // The same 25 appears as the expected payout in the table of killers; the two must change
    // together.
    wolf->AddComponent<EnemyExperience>()->experience = 25;
    wolf->SetActive(true);
    return wolf;
  }
  // Counts the meat in the wolf's main collection. The wolf must carry an inventory, as one from
  // LootableWolf does, because the lookup's result is used without a null check.
  int BodyMeat(const engine::GameObject& wolf) {
    return FindInventory(wolf)->MainCollection().GetDefinitionAmount(*meat);
  }
  // Reads the collider that EnemyLoot holds, so a test sees the one the loot code itself switches.
  // The wolf must have an EnemyLoot, and the result may be null if that found no collider.
  static engine::physics::Collider* LootColliderOf(const engine::GameObject& wolf) {
    return wolf.GetComponent<EnemyLoot>()->lootCollider;
  }

  engine::inventory::InventoryRegistry items;
  LootTables tables;
  const engine::inventory::ItemDefinition* meat = nullptr;
  Models::LevelingModel* leveling = nullptr;
  engine::Subscription paid;
  // Grows across kills within one test, so a loop over several kills has to set it back to 0
  // before each.
  int experience = 0;
};

// Fixes the order in which one killing hit is announced: first the health's own events, then the
// damageable's, and the shared enemies model last. A listener that depends on an earlier step,
// such as health already being 0, relies on this.
TEST_F(EnemyBodyTest, AKillingHitRaisesEveryEventInOrderAndPlaysNoHitSound) {
  engine::GameObject* wolf = Enemy("Wolf", GroupID::Wolves, {0, 0, 0});
  auto* sound = wolf->AddComponent<EnemySound>();
  sound->enemySounds = {{EnemySoundID::TakeHit, "enemyTakeHit"}};
  auto* health = wolf->GetComponent<EnemyHealth>();
  auto* damageable = wolf->GetComponent<EnemyDamageable>();
  std::vector<std::string> order;
  engine::Subscriptions s;
  s += health->OnChanged().Subscribe([&] { order.push_back("OnChanged"); });
  s += health->OnDeath().Subscribe([&] { order.push_back("OnDeath"); });
  s += health->onDeathEvent.Subscribe([&] { order.push_back("deathEvent"); });
  s += damageable->OnTakeDamage.Subscribe([&](float, Target*) { order.push_back("OnTakeDamage"); });
  s += damageable->OnDeathFrom.Subscribe([&](Target*) { order.push_back("OnDeathFrom"); });
  s += holder->enemiesModel->OnDeathFrom.Subscribe(
      [&](Target*, Target*) { order.push_back("EnemiesModel.OnDeathFrom"); });

  damageable->DoDamage(DamageInfo(40, {}, true));
  EXPECT_EQ(health->Health(), 60);
  EXPECT_EQ(sound->Played(), 1);  // a hit that does not kill is heard
  // Drops the events of the first hit, so the comparison below covers the killing hit alone.
  order.clear();
  // 500 against the 60 left: health stops at 0 and does not go to -440.
  damageable->DoDamage(DamageInfo(500, {}, true));
  EXPECT_EQ(order, (std::vector<std::string>{"OnChanged", "OnDeath", "deathEvent", "OnTakeDamage",
                                             "OnDeathFrom", "EnemiesModel.OnDeathFrom"}));
  // Still the one sound from the 40-damage hit; the kill added none.
  EXPECT_EQ(sound->Played(), 1);
  EXPECT_EQ(health->Health(), 0);
  order.clear();
  damageable->DoDamage(DamageInfo(10, {}, true));  // the dead take nothing
  EXPECT_TRUE(order.empty());
}

TEST_F(EnemyBodyTest, AnAimedHitBoxOutlinesItsEnemysBodyUntilItGoes) {
  holder->outlineModel = AddModel<Models::OutlineModel>("OutlineModel");
  // The controller has to exist before the first AddOutline, as it is what turns the model's
  // outlines into the look of the visual.
  auto* outlines =
      scene->CreateObject("OutlineController")->AddComponent<Controllers::OutlineController>();
  engine::GameObject* wolf = scene->CreateObject("Wolf");
  wolf->SetActive(false);
  auto* look = wolf->AddComponent<engine::Visual>(engine::VisualData{"wolf"});
  wolf->AddComponent<EnemyHealth>();
  wolf->AddComponent<TargetEnemy>()->groupID = GroupID::Wolves;
  wolf->AddComponent<EnemyDamageable>()->outlineColor = 3;
  // The hit box is a child with no visual of its own, so the outline has to find its way up to the
  // wolf.
  auto* hitBox = scene->CreateObject("HitBox", wolf)->AddComponent<DamageMediator>();
  wolf->SetActive(true);

  // What the aim meets is the hit box; the outline is its enemy's.
  IOutlineTarget* aimed = hitBox->Object().GetComponent<IOutlineTarget>();
  ASSERT_EQ(aimed, hitBox);
  holder->outlineModel->AddOutline(aimed);
  EXPECT_TRUE(look->outlined);
  EXPECT_EQ(look->outlineColor, 3);
  holder->outlineModel->RemoveOutline(aimed);
  EXPECT_FALSE(look->outlined);

  // Dying switches the hit boxes off, which takes the outline off too.
  holder->outlineModel->AddOutline(aimed);
  // The test performs both steps of dying by hand: health to 0, then the hit boxes off.
  wolf->GetComponent<EnemyHealth>()->SetHealth(0);
  wolf->GetComponent<EnemyDamageable>()->SetMediatorsActive(false);
  EXPECT_FALSE(look->outlined);
  // Checks the controller's own count as well as the visual, so that a target it still held after
  // the outline went dark would be noticed.
  EXPECT_EQ(outlines->OutlinedCount(), 0U);

  // So does the body going away.
  holder->outlineModel->AddOutline(aimed);
  // The outline comes back although health is 0 and the hit boxes were switched off, which gives
  // the next step something to clear.
  EXPECT_TRUE(look->outlined);
  wolf->SetActive(false);
  EXPECT_FALSE(look->outlined);
  EXPECT_EQ(outlines->OutlinedCount(), 0U);
}

// Tabulates how armour, the damage floor and the limits of health combine for a single hit on an
// enemy at 100.
TEST_F(EnemyBodyTest, ArmourAndHealthEdges) {
  struct Case {
    float armor;
    float damage;
    bool ignore;
    float health;  // after the hit, from 100
  };
  // With armour counted, 40 against 10 deals 30 and leaves 70, while 40 against 50 would be -10
  // and is raised to 5, leaving 95. With armour ignored, 30 of it changes nothing and 40 leaves
  // 60. The last two rows hold the ends: 500 stops at 0, and -20 does not heal.
  const Case cases[] = {{0, 40, true, 60},   {30, 40, true, 60}, {10, 40, false, 70},
                        {50, 40, false, 95},  // the armour floor (5) still bites
                        {0, 500, false, 0},  {0, -20, true, 100}};
  for (const Case& c : cases) {
    // A new enemy for each row, so every hit starts from full health and no armour carries over.
    engine::GameObject* e = Enemy("E", GroupID::Boars, {0, 0, 0});
    e->GetComponent<EnemyDamageable>()->armor = c.armor;
    int changed = 0;
    auto sub = e->GetComponent<EnemyHealth>()->OnChanged().Subscribe([&] { ++changed; });
    e->GetComponent<EnemyDamageable>()->DoDamage(DamageInfo(c.damage, {}, c.ignore));
    EXPECT_EQ(e->GetComponent<EnemyHealth>()->Health(), c.health) << c.armor << " " << c.damage;
    // OnChanged follows a real change: the row that leaves health at 100 must raise nothing, the
    // others exactly one event.
    EXPECT_EQ(changed, c.health == 100 ? 0 : 1);
  }
}

// One swing can touch several hit boxes of the same enemy. Within a physics step the first one
// struck counts and the rest are dropped, whichever box they belong to.
TEST_F(EnemyBodyTest, HitBoxesStruckInOnePhysicsStepHurtOnce) {
  engine::GameObject* wolf = Enemy("Wolf", GroupID::Wolves, {0, 0, 0});
  wolf->SetActive(false);
  auto* head = scene->CreateObject("Head", wolf)->AddComponent<DamageMediator>();
  auto* body = scene->CreateObject("Body", wolf)->AddComponent<DamageMediator>();
  wolf->SetActive(true);
  auto* health = wolf->GetComponent<EnemyHealth>();
  // Both boxes must be registered with the damageable; otherwise the single loss of 10 below could
  // come from a box that is not connected.
  ASSERT_EQ(wolf->GetComponent<EnemyDamageable>()->Mediators().size(), 2U);
  head->DoDamage(DamageInfo(10, {}, true));
  body->DoDamage(DamageInfo(10, {}, true));
  EXPECT_EQ(health->Health(), 90);
  // A new step lifts the limit, so the same kind of hit lands again: 90 becomes 80.
  PhysicsSteps(1);
  body->DoDamage(DamageInfo(10, {}, true));
  EXPECT_EQ(health->Health(), 80);
  // Direct hits are not limited.
  wolf->GetComponent<EnemyDamageable>()->DoDamage(DamageInfo(10, {}, true));
  // No step has passed since the body hit took health to 80, yet this one lands as well.
  EXPECT_EQ(health->Health(), 70);
}

// Runs the same kill with different attackers. Each counts as a death in the model, but
// experience, the loot roll and the lootable collider depend on the attacker being the player.
TEST_F(EnemyBodyTest, OnlyThePlayersKillsPayExperienceAndFillTheBody) {
  engine::GameObject* player = scene->CreateObject("Player");
  auto* playerTarget = player->AddComponent<TargetPlayer>();
  engine::GameObject* other = Enemy("Troll", GroupID::Trolls, {5, 0, 0});
  engine::Ref<Target> gone;
  {
    engine::GameObject* ghost = Enemy("Ghost", GroupID::Skeletons, {9, 0, 0});
    // The handle is taken while the ghost lives and kept after it is destroyed, which gives a
    // reference whose target no longer exists.
    gone = ghost->GetComponent<TargetEnemy>()->Handle<Target>();
    scene->DestroyImmediate(ghost);
  }
  struct Case {
    const char* killer;
    engine::Ref<Target> from;
    int experience;
    int meat;  // in the body afterwards
    bool lootTarget;
  };
  const Case cases[] = {
      {"player", TargetRef(playerTarget), 25, 2, true},
      {"another enemy", TargetRef(other->GetComponent<TargetEnemy>()), 0, 0, false},
      {"the world", {}, 0, 0, false},
      // An attacker gone since it struck is never read.
      {"an attacker gone", gone, 0, 0, false}};
  for (const Case& c : cases) {
    experience = 0;
    engine::GameObject* wolf = LootableWolf();
    // The model's count runs on through all the rows, so each kill is measured against the count
    // just before it.
    const int deaths = holder->enemiesModel->Deaths();
    wolf->GetComponent<EnemyDamageable>()->DoDamage(DamageInfo(1000, c.from, true));
    EXPECT_EQ(experience, c.experience) << c.killer;
    EXPECT_EQ(holder->enemiesModel->Deaths(), deaths + 1) << c.killer;
    EXPECT_EQ(BodyMeat(*wolf), c.meat) << c.killer;
    EXPECT_EQ(LootColliderOf(*wolf)->IsEnabled(), c.lootTarget) << c.killer;
    // Separates a roll that gave nothing from no roll at all: without the player as killer the
    // table is not even consulted.
    EXPECT_EQ(wolf->GetComponent<EnemyLoot>()->Rolls(), c.meat > 0 ? 1 : 0) << c.killer;
  }
  // Health set to 0 without a hit has no killer either.
  engine::GameObject* wolf = LootableWolf();
  wolf->GetComponent<EnemyHealth>()->SetHealth(0);
  EXPECT_EQ(BodyMeat(*wolf), 0);
  EXPECT_FALSE(LootColliderOf(*wolf)->IsEnabled());
}

// Follows one wolf through death, looting, revival and a second death. The loot collider is on
// exactly when the dead body has items, and it must track the inventory as it changes.
TEST_F(EnemyBodyTest, ABodyIsALootTargetWhileItHoldsSomething) {
  engine::GameObject* player = scene->CreateObject("Player");
  const engine::Ref<Target> byPlayer = TargetRef(player->AddComponent<TargetPlayer>());
  engine::GameObject* wolf = LootableWolf();
  engine::physics::Collider* lootCollider = LootColliderOf(*wolf);
  // Stops the test here if no collider was found, since the lines below dereference it.
  ASSERT_NE(lootCollider, nullptr);
  EXPECT_FALSE(lootCollider->IsEnabled());  // alive: only the hit boxes are there

  // Found below the enemy, it outlines the whole body.
  auto* interaction = lootCollider->Object().GetComponent<InteractionObject>();
  EXPECT_EQ(interaction->GetRenderers(),
            std::vector<engine::Visual*>{wolf->GetComponent<engine::Visual>()});

  auto* damageable = wolf->GetComponent<EnemyDamageable>();
  damageable->DoDamage(DamageInfo(1000, byPlayer, true));
  engine::inventory::ItemCollection& body = FindInventory(*wolf)->MainCollection();
  ASSERT_EQ(BodyMeat(*wolf), 2);
  EXPECT_TRUE(lootCollider->IsEnabled());
  // Switched off and on again (a save, a pooled spawner), the body is still lootable.
  wolf->SetActive(false);
  wolf->SetActive(true);
  EXPECT_TRUE(lootCollider->IsEnabled());
  // Taking 1 of 2 leaves the body lootable; the second removal empties it and switches the
  // collider off.
  body.RemoveItem(*meat, 1);
  EXPECT_TRUE(lootCollider->IsEnabled());
  body.RemoveItem(*meat, 1);
  EXPECT_FALSE(lootCollider->IsEnabled());  // all taken

  // Living again (taken from the pool), it carries nothing of its last death.
  wolf->GetComponent<EnemyHealth>()->ResetHealth();
  EXPECT_EQ(BodyMeat(*wolf), 0);
  EXPECT_FALSE(lootCollider->IsEnabled());
  // Killed again by another enemy: nothing, even after the player's earlier kill.
  engine::GameObject* troll = Enemy("Troll", GroupID::Trolls, {5, 0, 0});
  damageable->DoDamage(DamageInfo(1000, TargetRef(troll->GetComponent<TargetEnemy>()), true));
  EXPECT_EQ(BodyMeat(*wolf), 0);
  EXPECT_FALSE(lootCollider->IsEnabled());
}

// Non-finite numbers are turned away with a warning before they reach health, while a finite
// negative hit is accepted as a hit that cannot heal.
TEST_F(EnemyBodyTest, NonFiniteHitsAndHealthAreRefusedAndNoHitHeals) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    float damage;
    bool ignore;
    float health;  // after the hit, from 50 of 100
    bool heard;    // OnTakeDamage raised
    bool warned;
  };
  // Infinity is refused even though it would be a kill. The -20 that ignores armour is heard as 0
  // damage; through armour it is raised to the floor of 5, so 50 becomes 45.
  const Case cases[] = {{"NaN", nan, true, 50, false, true},
                        {"NaN through armour", nan, false, 50, false, true},
                        {"infinity", inf, true, 50, false, true},
                        {"minus infinity", -inf, true, 50, false, true},
                        {"negative", -20, true, 50, true, false},
                        {"negative through armour", -20, false, 45, true, false},  // the floor
                        {"a hit", 20, true, 30, true, false}};
  for (const Case& c : cases) {
    engine::GameObject* e = Enemy("E", GroupID::Boars, {0, 0, 0});
    auto* health = e->GetComponent<EnemyHealth>();
    // Starting at half leaves room upwards, so healing would show instead of being hidden by the
    // maximum of 100.
    health->SetHealth(50);
    std::vector<float> heard;
    auto sub = e->GetComponent<EnemyDamageable>()->OnTakeDamage.Subscribe(
        [&](float damage, Target*) { heard.push_back(damage); });
    const std::size_t warnings = Log().Count(engine::LogLevel::Warning);
    e->GetComponent<EnemyDamageable>()->DoDamage(DamageInfo(c.damage, {}, c.ignore));
    EXPECT_EQ(health->Health(), c.health) << c.what;
    // Listeners get the damage actually dealt, not the amount sent: 50 - 45 = 5 for the negative
    // hit through armour. A refused hit raises no event at all.
    EXPECT_EQ(heard, c.heard ? std::vector<float>{50 - c.health} : std::vector<float>{}) << c.what;
    EXPECT_EQ(Log().Count(engine::LogLevel::Warning), warnings + (c.warned ? 1 : 0)) << c.what;
  }
  engine::GameObject* e = Enemy("E", GroupID::Boars, {0, 0, 0});
  auto* health = e->GetComponent<EnemyHealth>();
  for (const float v : {nan, inf, -inf}) {
    health->SetHealth(v);
    // A refused value leaves the old health standing rather than being clamped to 0 or the
    // maximum.
    EXPECT_EQ(health->Health(), 100);
  }
  EXPECT_TRUE(Log().HasContaining(engine::LogLevel::Warning, "refused the health"));
  health->SetHealth(0);  // and it can still die
  EXPECT_TRUE(health->IsEmpty());
}

// Each pair is looked up twice, first with no authored relations and then with them, to show both
// the defaults and how far an authored row reaches.
TEST_F(EnemyBodyTest, TheRelationTable) {
  auto* groups = holder->aiTargetGroupsModel;
  using R = Relation;
  struct Case {
    GroupID a, b;
    R empty, authored;
  };
  // By default a group is friendly to itself and aggressive to others. Just one row differs
  // between the columns, Boars towards Player. The cast values 40 and -1 must come back Neutral
  // instead of indexing past the matrix.
  const Case cases[] = {
      {GroupID::Wolves, GroupID::Wolves, R::Friendly, R::Friendly},
      {GroupID::Wolves, GroupID::Player, R::Aggressive, R::Aggressive},
      {GroupID::Wolves, GroupID::Boars, R::Aggressive, R::Aggressive},
      {GroupID::Boars, GroupID::Player, R::Aggressive, R::Neutral},
      {GroupID::Boars, GroupID::Boars, R::Friendly, R::Friendly},
      {GroupID::Boars, GroupID::Wolves, R::Aggressive, R::Aggressive},
      {GroupID::None, GroupID::Player, R::Aggressive, R::Aggressive},
      {static_cast<GroupID>(40), GroupID::Player, R::Neutral, R::Neutral},
      {GroupID::Player, static_cast<GroupID>(-1), R::Neutral, R::Neutral},
  };
  groups->CreateRelationsMatrix();
  for (const Case& c : cases) EXPECT_EQ(groups->GetRelation(c.a, c.b), c.empty);
  groups->allGroupsRelations = {
      {GroupID::Boars, {{GroupID::Player, R::Neutral}}},
      {GroupID::Boars, {{GroupID::Player, R::Friendly}}}};  // first row wins
  // The matrix is built again because the authored rows were set after the first build.
  groups->CreateRelationsMatrix();
  for (const Case& c : cases) EXPECT_EQ(groups->GetRelation(c.a, c.b), c.authored);
}

// Membership in the active targets needs both health above 0 and an active object; losing either
// removes the enemy, and regaining health puts it back without a new spawn.
TEST_F(EnemyBodyTest, ActiveTargetsFollowHealthAndTheSwitch) {
  engine::GameObject* wolf = Enemy("Wolf", GroupID::Wolves, {0, 0, 0});
  auto* target = wolf->GetComponent<TargetEnemy>();
  auto* targets = holder->targetsModel;
  EXPECT_TRUE(targets->Contains(target));
  wolf->GetComponent<EnemyHealth>()->SetHealth(0);
  EXPECT_FALSE(targets->Contains(target));
  wolf->GetComponent<EnemyHealth>()->ResetHealth();  // resurrection
  EXPECT_TRUE(targets->Contains(target));
  wolf->SetActive(false);
  EXPECT_FALSE(targets->Contains(target));
}

// Burn damage passes through the same armour rules as a hit, so armour weakens a tick but cannot
// cancel it.
TEST_F(EnemyBodyTest, BurnTicksGoThroughTheArmourFloorAndStopAtDeath) {
  engine::GameObject* wolf = Enemy("Wolf", GroupID::Wolves, {0, 0, 0});
  wolf->GetComponent<EnemyDamageable>()->armor = 10;
  auto* health = wolf->GetComponent<EnemyHealth>();
  // A 40-damage bolt burns for 4 a tick: below the floor of 5, so each tick takes 5.
  auto& burn = RenewEffect<BurnDamage>(*wolf);
  burn.StartBurn(4, 1, 5, {});
  Seconds(0.5);
  EXPECT_EQ(health->Health(), 100);  // the first tick comes a tick time after the hit
  // 5.7 s in all, past the fifth and last tick at 5 s: five ticks of 5 take 100 to 75.
  Seconds(5.2);
  EXPECT_EQ(health->Health(), 75);
  EXPECT_FALSE(burn.IsBurning());
  EXPECT_FALSE(burn.IsEnabled());

  // A second bolt restarts the burn; a death ends it at the next frame.
  RenewEffect<BurnDamage>(*wolf).StartBurn(4, 1, 5, {});
  // Long enough for the tick at 1 s and short of the one at 2 s, so exactly 5 more is lost.
  Seconds(1.1);
  EXPECT_EQ(health->Health(), 70);
  health->SetHealth(0);
  Seconds(0.05);
  EXPECT_FALSE(wolf->GetComponent<BurnDamage>()->IsBurning());

  // Nothing to damage: the burn goes at once.
  engine::GameObject* rock = scene->CreateObject("Rock");
  // The effect can be added to an object without health, and merely adding it does not start a
  // burn.
  EXPECT_FALSE(RenewEffect<BurnDamage>(*rock).IsBurning());
  RenewEffect<BurnDamage>(*rock).StartBurn(4, 1, 5, {});
  EXPECT_FALSE(rock->GetComponent<BurnDamage>()->IsEnabled());
}

TEST_F(EnemyBodyTest, StunRatesOnASeededSourceAndStunWithoutATree) {
  AddTree("stunnable", R"({"variables": {"Stuned": {"type": "bool"}},
      "root": {"task": "Wait", "duration": 100}})");
  engine::GameObject* wolf = Enemy("Wolf", GroupID::Wolves, {0, 0, 0}, "stunnable");
  engine::GameObject* carrier = scene->CreateObject("Bolt");
  auto* stun = carrier->AddComponent<ProjectileStunEffect>();
  // At 0.3, 1000 rolls should give about 300 stuns with a standard deviation near 14.5, so the
  // accepted 261 to 339 is a little under three deviations each way. The fixed seed makes the
  // result repeatable.
  stun->stunChance = 0.3F;
  engine::Random random(1234);
  int stuns = 0;
  for (int i = 0; i < 1000; ++i) stuns += stun->Roll(*wolf, random.Value()) ? 1 : 0;
  EXPECT_GT(stuns, 260);
  EXPECT_LT(stuns, 340);
  auto& stuned = wolf->GetComponent<engine::behavior::BehaviorTree>()->GetTree().Variables();
  EXPECT_TRUE(stuned.Value<bool>("Stuned"));
  // Outlasts the stun from the last successful roll; the flag must clear although hundreds of
  // stuns were started on top of each other.
  Seconds(2.2);
  EXPECT_FALSE(stuned.Value<bool>("Stuned"));

  engine::GameObject* boar = Enemy("Boar", GroupID::Boars, {3, 0, 0});  // no tree
  // A roll of 0 is below the chance and succeeds, so true reports the roll and not the effect:
  // with no tree to hold, the stun does not run.
  EXPECT_TRUE(stun->Roll(*boar, 0.0F));
  EXPECT_FALSE(boar->GetComponent<Stun>()->IsRunning());
}

TEST_F(EnemyBodyTest, AReplacedOrDisabledStunRunsItsDisableStep) {
  AddTree("stunnable", R"({"variables": {"Stuned": {"type": "bool"}},
      "root": {"task": "Wait", "duration": 100}})");
  engine::GameObject* wolf = Enemy("Wolf", GroupID::Wolves, {0, 0, 0}, "stunnable");
  auto& vars = wolf->GetComponent<engine::behavior::BehaviorTree>()->GetTree().Variables();
  // Taken before the first stun, so the later checks count just the routines that stuns add.
  const std::size_t routines = engine.RoutineCount();
  RenewEffect<Stun>(*wolf).StartStun(2);
  Seconds(1);
  // A second stun replaces the first: the first one's end, due at 2 s, must not cut the
  // second one short.
  RenewEffect<Stun>(*wolf).StartStun(2);
  // Now at 2.5 s: the first stun would have ended at 2 s, the second runs until 3 s. The next wait
  // reaches 3.2 s, past that end.
  Seconds(1.5);
  EXPECT_TRUE(vars.Value<bool>("Stuned"));
  EXPECT_EQ(engine.RoutineCount(), routines + 1);  // the first one's routine is gone
  Seconds(0.7);
  EXPECT_FALSE(vars.Value<bool>("Stuned"));

  // Switched off mid-stun (the body put away), it lets the tree go.
  RenewEffect<Stun>(*wolf).StartStun(2);
  EXPECT_TRUE(vars.Value<bool>("Stuned"));
  // Disabling has to clear the flag at once, since the routine that would have done so at its end
  // is stopped with the component.
  wolf->GetComponent<Stun>()->SetEnabled(false);
  EXPECT_FALSE(vars.Value<bool>("Stuned"));
  EXPECT_FALSE(wolf->GetComponent<Stun>()->IsRunning());
  // A frame of zero length lets the engine drop the stopped routine without moving time on.
  engine.Tick(0);
  EXPECT_EQ(engine.RoutineCount(), routines);
}

// Each slow-down owns one multiplier on the run speed and must take that same one back when it
// ends, is replaced or is restarted; otherwise slow-downs would pile up.
TEST_F(EnemyBodyTest, AReplacedFrostTakesItsSlowDownAway) {
  AddTree("runner", R"({"variables": {"RunSpeed": {"type": "float", "value": 6}},
      "root": {"task": "Wait", "duration": 100}})");
  engine::GameObject* wolf = Enemy("Wolf", GroupID::Wolves, {0, 0, 0}, "runner");
  auto* modificator = wolf->AddComponent<EnemyRunSpeedModificator>();
  auto& vars = wolf->GetComponent<engine::behavior::BehaviorTree>()->GetTree().Variables();
  RenewEffect<FrostSlowDown>(*wolf).StartSlowDown(0.5F, 2);
  EXPECT_FLOAT_EQ(vars.Value<float>("RunSpeed"), 3);
  Seconds(1);
  RenewEffect<FrostSlowDown>(*wolf).StartSlowDown(0.5F, 2);
  // Were the first multiplier left behind, the speed would be 6 x 0.5 x 0.5 = 1.5 instead of 3.
  EXPECT_FLOAT_EQ(vars.Value<float>("RunSpeed"), 3);
  EXPECT_EQ(modificator->MultiplierCount(), 1);
  wolf->GetComponent<FrostSlowDown>()->StartSlowDown(0.25F, 2);  // restarted on its own
  // 6 x 0.25: restarting the same component also gives up its old 0.5 first, or this would be
  // 0.75.
  EXPECT_FLOAT_EQ(vars.Value<float>("RunSpeed"), 1.5F);
  Seconds(2.2);
  EXPECT_FLOAT_EQ(vars.Value<float>("RunSpeed"), 6);
  EXPECT_EQ(modificator->MultiplierCount(), 0);

  // Two equal multipliers, one removed: still half; a reset restores the speed.
  modificator->AddMultiplier(0.5F);
  modificator->AddMultiplier(0.5F);
  // Removal takes out one matching entry, not every equal one, so two enemies' worth of equal
  // slow-downs can end separately.
  modificator->RemoveMultiplier(0.5F);
  EXPECT_FLOAT_EQ(vars.Value<float>("RunSpeed"), 3);
  // 0.7 was not added, so removing it must leave the remaining 0.5 alone.
  modificator->RemoveMultiplier(0.7F);
  EXPECT_FLOAT_EQ(vars.Value<float>("RunSpeed"), 3);
  // Clears the 0.5 that is still in force, which brings the speed back to the tree's starting 6.
  modificator->ResetRunSpeed();
  EXPECT_FLOAT_EQ(vars.Value<float>("RunSpeed"), 6);
}

}  // namespace
}  // namespace Keldara::Testing
