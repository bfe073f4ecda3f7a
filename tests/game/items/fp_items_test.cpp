// The first-person items' hit rules: reach, what each may hit, mining with the right tool,
// one use per bow shot, the arrow's flight, the healing rune, and the hands following the
// equipped weapon.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/animation/animator_controller.h"
#include "engine/character/object_pool.h"
#include "engine/content/scene_loader.h"
#include "engine/physics/physics_types.h"
#include "game/framework/health.h"
#include "game/items/items_module.h"
#include "game/world/outline.h"
#include "items_fixture.h"

namespace Keldara::Testing {
namespace {

// A node that counts the tool uses it receives; while `mines` is false it takes nothing off
// (a tool without a mine rate, a node with nothing left).
class CountingNode : public engine::Component, public IToolTarget {
 public:
  ToolType type = ToolType::Hatchet;
  bool mines = true;
  ToolType GetToolType() const override { return type; }
  bool ToolUse(float mineRate, const glm::vec3& position) override {
    rates.push_back(mineRate);
    lastPosition = position;
    return mines;
  }
  std::vector<float> rates;
  glm::vec3 lastPosition{0.0F};
};

// Something that takes hits and has a health, as an enemy's body does; it counts the hits.
class Body : public engine::Component, public IDamageable, public IHealth {
 public:
  void DoDamage(const DamageInfo& /*info*/) override { ++hits; }
  engine::Event<>& OnChanged() override { return changed; }
  engine::Event<>& OnDeath() override { return death; }
  float Health() const override { return health; }
  void SetHealth(float value) override { health = value; }
  float FullHealth() const override { return 100; }
  bool IsFull() const override { return health == 100; }
  bool IsEmpty() const override { return health == 0; }
  void ResetHealth() override { health = 100; }
  float health = 100;
  int hits = 0;
  engine::Event<> changed;
  engine::Event<> death;
};

class FPItemsTest : public ItemsPlayerFixture {
 protected:
  template <typename T>
  T* InHand(const std::string& definition) {
    T* fp = Held<T>(definition);
    Wear(definition);
    engine.Tick(0);
    return fp;
  }
};

TEST_F(FPItemsTest, AMeleeBlowReachesExactlyItsRange) {
  auto* sword = InHand<FPMeleeWeapon>("Sword");  // Attack 14, Range 2.4
  ASSERT_FLOAT_EQ(sword->Range(), 2.4F);
  struct Case {
    float distance;
    int hits;
  };
  for (const Case c : {Case{2.5F, 0}, Case{2.4F, 1}, Case{1.0F, 1}}) {
    engine::GameObject* o = Aimed("Dummy", c.distance);
    auto* dummy = o->AddComponent<TrainingDummy>();
    uses.clear();
    Impact();
    EXPECT_EQ(dummy->Hits(), c.hits) << c.distance;
    EXPECT_EQ(static_cast<int>(uses.size()), c.hits) << c.distance;
    if (c.hits) {
      EXPECT_FLOAT_EQ(dummy->LastDamage(), 15) << "attack 14 plus the melee bonus";
    }
    scene->DestroyImmediate(o);
  }
}

TEST_F(FPItemsTest, ABlowAtWhatTakesNoDamageNeitherHitsNorWears) {
  InHand<FPMeleeWeapon>("Club");
  Aimed("Stone", 1);
  Impact();
  EXPECT_TRUE(uses.empty());
  holder->raycastModel->SetHitCollider(nullptr);
  Impact();
  EXPECT_TRUE(uses.empty());

  // A body lying dead (its loot collider aimed at, below it) is looted, not struck.
  engine::GameObject* corpse = scene->CreateObject("Corpse");
  auto* body = corpse->AddComponent<Body>();
  Aimed("LootCollider", 1)->SetParent(corpse);
  Impact();
  EXPECT_EQ(body->hits, 1);  // alive, it takes the blow
  EXPECT_EQ(uses.size(), 1U);
  body->health = 0;
  Impact();
  EXPECT_EQ(body->hits, 1);
  EXPECT_EQ(uses.size(), 1U);
}

TEST_F(FPItemsTest, AToolMinesOnlyANodeOfItsKindAndWearsOncePerEffect) {
  auto* pickaxe = InHand<FPTool>("Pickaxe");
  pickaxe->toolType = ToolType::Pickaxe;
  engine::GameObject* tree = Aimed("Tree", 1.5F);
  auto* node = tree->AddComponent<CountingNode>();
  node->type = ToolType::Hatchet;
  Impact();
  EXPECT_TRUE(node->rates.empty());
  EXPECT_TRUE(uses.empty());

  node->type = ToolType::Pickaxe;
  Impact();
  ASSERT_EQ(node->rates.size(), 1U);
  EXPECT_FLOAT_EQ(node->rates[0], 2.5F);  // the pickaxe's MineRate
  EXPECT_FLOAT_EQ(node->lastPosition.z, -1.2F);
  EXPECT_EQ(uses, std::vector<std::string>{"Pickaxe"});

  // A blow that mined nothing wears nothing.
  node->mines = false;
  uses.clear();
  Impact();
  EXPECT_EQ(node->rates.size(), 2U);
  EXPECT_TRUE(uses.empty());
  node->mines = true;
  node->rates.pop_back();

  // A node that also takes damage is hit and mined: two effects, two uses.
  tree->AddComponent<TrainingDummy>();
  uses.clear();
  Impact();
  EXPECT_EQ(uses.size(), 2U);

  // Beyond the tool's reach nothing happens.
  holder->raycastModel->SetHitDistance(2.3F);
  uses.clear();
  Impact();
  EXPECT_TRUE(uses.empty());
  EXPECT_EQ(node->rates.size(), 2U);
}

TEST_F(FPItemsTest, OnlyTheItemInHandAnswersTheMomentOfImpact) {
  auto* sword = Held<FPMeleeWeapon>("Sword");
  auto* club = Held<FPMeleeWeapon>("Club");
  Wear("Club");
  engine.Tick(0);
  EXPECT_FALSE(sword->IsActiveAndEnabled());
  EXPECT_TRUE(club->IsActiveAndEnabled());
  EXPECT_EQ(hands->EquippedItem()->ItemDefinition(), "Club");
  auto* dummy = Aimed("Dummy", 1)->AddComponent<TrainingDummy>();
  Impact();
  EXPECT_EQ(dummy->Hits(), 1);
  EXPECT_FLOAT_EQ(dummy->LastDamage(), 10);  // the club's 9 plus the bonus
  // Taking the club off empties the hands.
  Slots(ItemCollections::EquippedWeapon).RemoveItemAt(0);
  EXPECT_EQ(hands->EquippedItem(), nullptr);
  Impact();
  EXPECT_EQ(dummy->Hits(), 1);
}

TEST_F(FPItemsTest, TheHealingRuneHealsAndWearsEvenAtFullHealth) {
  auto* rune = InHand<FPHealRune>("HealingRune");
  Models::PlayerHealthModel& health = *holder->playerHealthModel;
  health.SetHealth(30);
  Impact();
  EXPECT_FLOAT_EQ(health.Health(), 30 + rune->healAmount);
  health.SetHealth(health.FullHealth());
  Impact();
  EXPECT_FLOAT_EQ(health.Health(), health.FullHealth());
  EXPECT_EQ(uses.size(), 2U);
  EXPECT_FLOAT_EQ(DurabilityOf(*Slots(ItemCollections::EquippedWeapon).GetItemAt(0)), 38);
}

// The bow through the real path: the use animation's moment of impact releases an arrow.
class BowTest : public FPItemsTest {
 protected:
  BowTest() {
    engine::physics::RegisterPhysicsTypes(types);
    RegisterOutlineTypes(types);
    RegisterItemsTypes(types);
    engine.GetServices().Add<engine::ContentLibrary>(content);
    pool = scene->CreateObject("ProjectilePool")->AddComponent<character::ObjectPool>();
    bow = Held<FPBow>("HuntingBow");
    auto* animator = bow->Object().AddComponent<engine::animation::Animator>();
    animator->SetController(
        engine::animation::AnimatorController::FromJson(nlohmann::json::parse(R"({
          "parameters": [{"name": "Use", "type": "trigger"}],
          "clips": [{"name": "Use", "length": 0.4,
                     "events": [{"name": "OnAnimatorItemUse", "time": 0.2}]}],
          "layers": [{"name": "Base", "defaultState": "Idle",
                      "states": [{"name": "Idle"}, {"name": "Use", "clip": "Use"}],
                      "transitions": [
                        {"from": "Idle", "to": "Use", "conditions": [{"parameter": "Use"}]},
                        {"from": "Use", "to": "Idle", "exitTime": 1}]}]})"),
                                                        "Bow"));
    bow->launchSpeed = 30;
    Wear("HuntingBow");
    Inventory().MainCollection().AddItem(Definition("Arrow"), 2);
    engine.Tick(0);
    // A target 6 m ahead of the eye, at eye height.
    target = scene->CreateObject("Target");
    target->GetTransform().SetPosition({0, 1.5F, -6});
    auto* box = target->AddComponent<phys::BoxCollider>();
    box->SetSize({1, 1.5F, 0.3F});
    dummy = target->AddComponent<TrainingDummy>();
    // The archer's own body, which its arrows pass through.
    auto* body = player->AddComponent<phys::CapsuleCollider>();
    body->SetRadius(0.4F);
    body->SetHeight(1.8F);
    body->SetCenter({0, 0.9F, 0});
  }
  void Shoot(int steps = 60) {
    ASSERT_TRUE(hands->UseEquipped());
    for (int i = 0; i < steps; ++i) engine.Tick(engine::Time::kFixedDeltaTime);
  }
  int Arrows() { return Inventory().MainCollection().GetDefinitionAmount(Definition("Arrow")); }
  ~BowTest() override {
    for (engine::GameObject* root : scene->Roots()) scene->DestroyImmediate(root);
    engine.GetServices().Remove<engine::ContentLibrary>();
  }

  engine::TypeRegistry types;
  engine::ContentLibrary content{std::string(KELDARA_SOURCE_DIR) + "/content", types};
  character::ObjectPool* pool = nullptr;
  FPBow* bow = nullptr;
  engine::GameObject* target = nullptr;
  TrainingDummy* dummy = nullptr;
};

TEST_F(BowTest, OneShotIsOneUseOneArrowAndOneHitWithTheRangedDamage) {
  const auto item = Slots(ItemCollections::EquippedWeapon).GetItemAt(0);
  Shoot();
  EXPECT_EQ(uses, std::vector<std::string>{"HuntingBow"});
  EXPECT_EQ(bow->Shots(), 1);
  EXPECT_FLOAT_EQ(DurabilityOf(*item), 159);
  EXPECT_EQ(Arrows(), 1);
  EXPECT_EQ(dummy->Hits(), 1);
  EXPECT_FLOAT_EQ(dummy->LastDamage(), 14);  // attack 12 plus the range bonus
  // The arrow went back to the pool and flies again.
  EXPECT_EQ(pool->Pooled("Arrow"), 1U);
  Shoot();
  EXPECT_EQ(uses.size(), 2U);
  EXPECT_FLOAT_EQ(DurabilityOf(*item), 158);
  EXPECT_EQ(pool->Pooled("Arrow"), 1U);
}

TEST_F(BowTest, AShotThatCannotLeaveKeepsItsArrow) {
  bow->projectileTemplate = "NoSuchTemplate";
  Shoot();
  EXPECT_EQ(Arrows(), 2);
  EXPECT_TRUE(uses.empty());
}

TEST_F(BowTest, WithoutArrowsTheBowNeitherShootsNorWears) {
  Inventory().MainCollection().RemoveItem(Definition("Arrow"), 2);
  const auto item = Slots(ItemCollections::EquippedWeapon).GetItemAt(0);
  Shoot();
  EXPECT_TRUE(uses.empty());
  EXPECT_EQ(bow->Shots(), 0);
  EXPECT_FLOAT_EQ(DurabilityOf(*item), 160);
  EXPECT_EQ(dummy->Hits(), 0);
}

TEST_F(BowTest, TheArrowFallsOnItsArcAndItsDamageIsFixedAtLaunch) {
  // Aimed level at a target at eye height 40 m away, the arrow passes under it: it has
  // fallen more than eight metres by then.
  target->GetTransform().SetPosition({0, 1.6F, -40});
  target->GetComponent<phys::BoxCollider>()->SetSize({1, 1, 0.3F});
  Shoot(200);
  EXPECT_EQ(dummy->Hits(), 0);
  // Lowered into its path, the next one strikes, with the damage of its launch although
  // the player's damage changes while it flies.
  target->GetTransform().SetPosition({0, 1.6F - 8.5F, -40});
  ASSERT_TRUE(hands->UseEquipped());
  for (int i = 0; i < 15; ++i) engine.Tick(engine::Time::kFixedDeltaTime);
  calculation = holder->playerAttackDamageModel->InstallOnCalculateDamage([](float, AttackType) {
    return CalculateDamageResult{999, true};
  });
  for (int i = 0; i < 150; ++i) engine.Tick(engine::Time::kFixedDeltaTime);
  EXPECT_EQ(dummy->Hits(), 1);
  EXPECT_FLOAT_EQ(dummy->LastDamage(), 14);
}

TEST_F(FPItemsTest, TheProjectileRuneGivesItsBoltTheMagicDamage) {
  auto* rune = InHand<FPProjectileRune>("FireballRune");  // Attack 20
  rune->projectileTemplate = "Bolt";
  // No pool and no content in this scene: the bolt is handed over on its launch event.
  Projectile* seen = nullptr;
  auto s = bus->Subscribe("MagicProjectileInitialized",
                          engine::Action<Projectile*>([&seen](Projectile* p) { seen = p; }));
  engine::GameObject* bolt = scene->CreateObject("Bolt");
  auto* projectile = bolt->AddComponent<Projectile>();
  projectile->initializedEvent = "MagicProjectileInitialized";
  projectile->Launch(player, {0, 0, -20});
  ASSERT_EQ(seen, projectile);
  ASSERT_TRUE(projectile->Damage().has_value());
  EXPECT_FLOAT_EQ(projectile->Damage()->damage, 24);
  EXPECT_EQ(uses, std::vector<std::string>{"FireballRune"});
  EXPECT_EQ(rune->Shots(), 1);
}

}  // namespace
}  // namespace Keldara::Testing
