#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/visual/visual.h"
#include "game/enemies/enemy_health.h"
#include "game/enemies/status_effects.h"
#include "game/enemies/targets.h"
#include "game/world/outline.h"
#include "tests/game/enemies/enemies_fixture.h"

namespace Keldara::Testing {
namespace {

class EnemyBodyTest : public EnemiesFixture {
 protected:
  EnemyBodyTest() {
    leveling = AddModel<Models::LevelingModel>("LevelingModel");
    holder->levelingModel = leveling;
    paid = leveling->OnAddExperience.Subscribe([this](int xp) { experience += xp; });
  }
  Models::LevelingModel* leveling = nullptr;
  engine::Subscription paid;
  int experience = 0;
};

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
  order.clear();
  damageable->DoDamage(DamageInfo(500, {}, true));
  EXPECT_EQ(order, (std::vector<std::string>{"OnChanged", "OnDeath", "deathEvent", "OnTakeDamage",
                                             "OnDeathFrom", "EnemiesModel.OnDeathFrom"}));
  EXPECT_EQ(sound->Played(), 1);
  EXPECT_EQ(health->Health(), 0);
  order.clear();
  damageable->DoDamage(DamageInfo(10, {}, true));  // the dead take nothing
  EXPECT_TRUE(order.empty());
}

TEST_F(EnemyBodyTest, AnAimedHitBoxOutlinesItsEnemysBodyUntilItGoes) {
  holder->outlineModel = AddModel<Models::OutlineModel>("OutlineModel");
  auto* outlines =
      scene->CreateObject("OutlineController")->AddComponent<Controllers::OutlineController>();
  engine::GameObject* wolf = scene->CreateObject("Wolf");
  wolf->SetActive(false);
  auto* look = wolf->AddComponent<engine::Visual>(engine::VisualData{"wolf"});
  wolf->AddComponent<EnemyHealth>();
  wolf->AddComponent<TargetEnemy>()->groupID = GroupID::Wolves;
  wolf->AddComponent<EnemyDamageable>()->outlineColor = 3;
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
  wolf->GetComponent<EnemyHealth>()->SetHealth(0);
  wolf->GetComponent<EnemyDamageable>()->SetMediatorsActive(false);
  EXPECT_FALSE(look->outlined);
  EXPECT_EQ(outlines->OutlinedCount(), 0U);

  // So does the body going away.
  holder->outlineModel->AddOutline(aimed);
  EXPECT_TRUE(look->outlined);
  wolf->SetActive(false);
  EXPECT_FALSE(look->outlined);
  EXPECT_EQ(outlines->OutlinedCount(), 0U);
}

TEST_F(EnemyBodyTest, ArmourAndHealthEdges) {
  struct Case {
    float armor;
    float damage;
    bool ignore;
    float health;  // after the hit, from 100
  };
  const Case cases[] = {{0, 40, true, 60},   {30, 40, true, 60}, {10, 40, false, 70},
                        {50, 40, false, 95},  // the armour floor (5) still bites
                        {0, 500, false, 0},  {0, -20, true, 100}};
  for (const Case& c : cases) {
    engine::GameObject* e = Enemy("E", GroupID::Boars, {0, 0, 0});
    e->GetComponent<EnemyDamageable>()->armor = c.armor;
    int changed = 0;
    auto sub = e->GetComponent<EnemyHealth>()->OnChanged().Subscribe([&] { ++changed; });
    e->GetComponent<EnemyDamageable>()->DoDamage(DamageInfo(c.damage, {}, c.ignore));
    EXPECT_EQ(e->GetComponent<EnemyHealth>()->Health(), c.health) << c.armor << " " << c.damage;
    EXPECT_EQ(changed, c.health == 100 ? 0 : 1);
  }
}

TEST_F(EnemyBodyTest, HitBoxesStruckInOnePhysicsStepHurtOnce) {
  engine::GameObject* wolf = Enemy("Wolf", GroupID::Wolves, {0, 0, 0});
  wolf->SetActive(false);
  auto* head = scene->CreateObject("Head", wolf)->AddComponent<DamageMediator>();
  auto* body = scene->CreateObject("Body", wolf)->AddComponent<DamageMediator>();
  wolf->SetActive(true);
  auto* health = wolf->GetComponent<EnemyHealth>();
  ASSERT_EQ(wolf->GetComponent<EnemyDamageable>()->Mediators().size(), 2U);
  head->DoDamage(DamageInfo(10, {}, true));
  body->DoDamage(DamageInfo(10, {}, true));
  EXPECT_EQ(health->Health(), 90);
  PhysicsSteps(1);
  body->DoDamage(DamageInfo(10, {}, true));
  EXPECT_EQ(health->Health(), 80);
  // Direct hits are not limited.
  wolf->GetComponent<EnemyDamageable>()->DoDamage(DamageInfo(10, {}, true));
  EXPECT_EQ(health->Health(), 70);
}

TEST_F(EnemyBodyTest, OnlyThePlayersKillsPayExperience) {
  engine::GameObject* player = scene->CreateObject("Player");
  auto* playerTarget = player->AddComponent<TargetPlayer>();
  engine::GameObject* other = Enemy("Troll", GroupID::Trolls, {5, 0, 0});
  struct Case {
    const char* killer;
    Target* from;
    int experience;
  };
  engine::Ref<Target> gone;
  {
    engine::GameObject* ghost = Enemy("Ghost", GroupID::Skeletons, {9, 0, 0});
    gone = ghost->GetComponent<TargetEnemy>()->Handle<Target>();
    scene->DestroyImmediate(ghost);
  }
  const Case cases[] = {{"player", playerTarget, 25},
                        {"another enemy", other->GetComponent<TargetEnemy>(), 0},
                        {"the world", nullptr, 0}};
  for (const Case& c : cases) {
    experience = 0;
    engine::GameObject* wolf = Enemy("Wolf", GroupID::Wolves, {0, 0, 0});
    wolf->AddComponent<EnemyExperience>()->experience = 25;
    const int deaths = holder->enemiesModel->Deaths();
    wolf->GetComponent<EnemyDamageable>()->DoDamage(DamageInfo(1000, TargetRef(c.from), true));
    EXPECT_EQ(experience, c.experience) << c.killer;
    EXPECT_EQ(holder->enemiesModel->Deaths(), deaths + 1) << c.killer;
  }
  // An attacker gone since it struck is never read.
  experience = 0;
  engine::GameObject* wolf = Enemy("Wolf", GroupID::Wolves, {0, 0, 0});
  wolf->AddComponent<EnemyExperience>();
  wolf->GetComponent<EnemyDamageable>()->DoDamage(DamageInfo(1000, gone, true));
  EXPECT_EQ(experience, 0);
}

TEST_F(EnemyBodyTest, TheRelationTable) {
  auto* groups = holder->aiTargetGroupsModel;
  using R = Relation;
  struct Case {
    GroupID a, b;
    R empty, authored;
  };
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
  groups->CreateRelationsMatrix();
  for (const Case& c : cases) EXPECT_EQ(groups->GetRelation(c.a, c.b), c.authored);
}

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

TEST_F(EnemyBodyTest, BurnTicksGoThroughTheArmourFloorAndStopAtDeath) {
  engine::GameObject* wolf = Enemy("Wolf", GroupID::Wolves, {0, 0, 0});
  wolf->GetComponent<EnemyDamageable>()->armor = 10;
  auto* health = wolf->GetComponent<EnemyHealth>();
  // A 40-damage bolt burns for 4 a tick: below the floor of 5, so each tick takes 5.
  auto& burn = RenewEffect<BurnDamage>(*wolf);
  burn.StartBurn(4, 1, 5, {});
  Seconds(0.5);
  EXPECT_EQ(health->Health(), 100);  // the first tick comes a tick time after the hit
  Seconds(5.2);
  EXPECT_EQ(health->Health(), 75);
  EXPECT_FALSE(burn.IsBurning());
  EXPECT_FALSE(burn.IsEnabled());

  // A second bolt restarts the burn; a death ends it at the next frame.
  RenewEffect<BurnDamage>(*wolf).StartBurn(4, 1, 5, {});
  Seconds(1.1);
  EXPECT_EQ(health->Health(), 70);
  health->SetHealth(0);
  Seconds(0.05);
  EXPECT_FALSE(wolf->GetComponent<BurnDamage>()->IsBurning());

  // Nothing to damage: the burn goes at once.
  engine::GameObject* rock = scene->CreateObject("Rock");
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
  stun->stunChance = 0.3F;
  engine::Random random(1234);
  int stuns = 0;
  for (int i = 0; i < 1000; ++i) stuns += stun->Roll(*wolf, random.Value()) ? 1 : 0;
  EXPECT_GT(stuns, 260);
  EXPECT_LT(stuns, 340);
  auto& stuned = wolf->GetComponent<engine::behavior::BehaviorTree>()->GetTree().Variables();
  EXPECT_TRUE(stuned.Value<bool>("Stuned"));
  Seconds(2.2);
  EXPECT_FALSE(stuned.Value<bool>("Stuned"));

  engine::GameObject* boar = Enemy("Boar", GroupID::Boars, {3, 0, 0});  // no tree
  EXPECT_TRUE(stun->Roll(*boar, 0.0F));
  EXPECT_FALSE(boar->GetComponent<Stun>()->IsRunning());
}

TEST_F(EnemyBodyTest, AReplacedOrDisabledStunRunsItsDisableStep) {
  AddTree("stunnable", R"({"variables": {"Stuned": {"type": "bool"}},
      "root": {"task": "Wait", "duration": 100}})");
  engine::GameObject* wolf = Enemy("Wolf", GroupID::Wolves, {0, 0, 0}, "stunnable");
  auto& vars = wolf->GetComponent<engine::behavior::BehaviorTree>()->GetTree().Variables();
  const std::size_t routines = engine.RoutineCount();
  RenewEffect<Stun>(*wolf).StartStun(2);
  Seconds(1);
  // A second stun replaces the first: the first one's end, due at 2 s, must not cut the
  // second one short.
  RenewEffect<Stun>(*wolf).StartStun(2);
  Seconds(1.5);
  EXPECT_TRUE(vars.Value<bool>("Stuned"));
  EXPECT_EQ(engine.RoutineCount(), routines + 1);  // the first one's routine is gone
  Seconds(0.7);
  EXPECT_FALSE(vars.Value<bool>("Stuned"));

  // Switched off mid-stun (the body put away), it lets the tree go.
  RenewEffect<Stun>(*wolf).StartStun(2);
  EXPECT_TRUE(vars.Value<bool>("Stuned"));
  wolf->GetComponent<Stun>()->SetEnabled(false);
  EXPECT_FALSE(vars.Value<bool>("Stuned"));
  EXPECT_FALSE(wolf->GetComponent<Stun>()->IsRunning());
  engine.Tick(0);
  EXPECT_EQ(engine.RoutineCount(), routines);
}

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
  EXPECT_FLOAT_EQ(vars.Value<float>("RunSpeed"), 3);
  EXPECT_EQ(modificator->MultiplierCount(), 1);
  wolf->GetComponent<FrostSlowDown>()->StartSlowDown(0.25F, 2);  // restarted on its own
  EXPECT_FLOAT_EQ(vars.Value<float>("RunSpeed"), 1.5F);
  Seconds(2.2);
  EXPECT_FLOAT_EQ(vars.Value<float>("RunSpeed"), 6);
  EXPECT_EQ(modificator->MultiplierCount(), 0);

  // Two equal multipliers, one removed: still half; a reset restores the speed.
  modificator->AddMultiplier(0.5F);
  modificator->AddMultiplier(0.5F);
  modificator->RemoveMultiplier(0.5F);
  EXPECT_FLOAT_EQ(vars.Value<float>("RunSpeed"), 3);
  modificator->RemoveMultiplier(0.7F);
  EXPECT_FLOAT_EQ(vars.Value<float>("RunSpeed"), 3);
  modificator->ResetRunSpeed();
  EXPECT_FLOAT_EQ(vars.Value<float>("RunSpeed"), 6);
}

}  // namespace
}  // namespace Keldara::Testing
