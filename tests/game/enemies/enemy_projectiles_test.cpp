#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/character/object_pool.h"
#include "engine/physics/collider.h"
#include "game/enemies/status_effects.h"
#include "game/items/projectile.h"
#include "tests/game/enemies/enemies_fixture.h"

namespace Keldara::Testing {
namespace {

namespace audio = engine::audio;
namespace phys = engine::physics;

audio::ClipLibrary HitClips() {
  std::vector<std::string> errors;
  audio::ClipLibrary clips = audio::ClipLibrary::Parse(
      R"({"clips": [{"name": "arrowHit", "length": 0.3,
                     "layers": [{"wave": "noise", "frequency": 3000}]}]})",
      "clips.json", errors);
  EXPECT_TRUE(errors.empty());
  return clips;
}

// An archer 8 m south of its mark, projectiles pooled in code (no content here), and the
// hit sound's clip in the audio system.
class EnemyProjectileTest : public EnemiesFixture {
 protected:
  EnemyProjectileTest() {
    engine.GetServices().Add<audio::AudioSystem>(sounds);
    pool = scene->CreateObject("Pool")->AddComponent<engine::character::ObjectPool>();
    AddTree("shooter", R"({"variables": {"TargetObject": {"type": "object"},
        "AttackRange": {"type": "float", "value": 20}, "Stuned": {"type": "bool"},
        "RunSpeed": {"type": "float", "value": 6}},
        "root": {"task": "Wait", "duration": 100}})");
    boar = Enemy("Boar", GroupID::Boars, {0, 0, -8}, "shooter");
    auto* body = boar->AddComponent<phys::BoxCollider>();
    body->SetSize({1, 2, 1});
    body->SetCenter({0, 1, 0});
    health = boar->GetComponent<EnemyHealth>();
  }
  ~EnemyProjectileTest() override {
    for (engine::GameObject* root : std::vector<engine::GameObject*>(scene->Roots())) {
      scene->DestroyImmediate(root);
    }
    engine.GetServices().Remove<audio::AudioSystem>();
  }

  // A projectile of `kind` waiting in the pool, so that the next launch of that kind takes
  // it; `magic` ones fly straight and freeze what they hurt.
  void PoolProjectile(const std::string& kind, bool magic) {
    const engine::character::ObjectPool::Factory build = [&](engine::Scene& s,
                                                             engine::GameObject* parent) {
      engine::GameObject* o = s.CreateObject(kind, parent);
      auto* projectile = o->AddComponent<Projectile>();
      projectile->gravity = magic ? 0.0F : 9.81F;
      projectile->hitSound = "arrowHit";
      if (magic) o->AddComponent<ProjectileFrostEffect>();
      return o;
    };
    ASSERT_TRUE(pool->Return(pool->Spawn(kind, build, {0, -50, 0})));
  }

  template <typename Attack>
  Attack* Shooter(const glm::vec3& at = {0, 0, 0}) {
    engine::GameObject* archer = Enemy("Archer", GroupID::Skeletons, at, "shooter");
    auto* attack = archer->AddComponent<Attack>();
    attack->attack = 10;
    attack->shootPoint = {0, 1.4F, 0};
    attack->projectileVelocity = 16;
    Vars(*archer).SetValue("TargetObject", boar->Handle());
    return attack;
  }

  // The projectile of `kind` out of the pool now.
  Projectile* Flying(const std::string& kind) {
    engine::GameObject* o = scene->Find(kind);
    return o ? o->GetComponent<Projectile>() : nullptr;
  }
  // Physics steps until `projectile` has struck (or a long while has passed).
  void Land(const Projectile& projectile) {
    for (int i = 0; i < 200 && projectile.InFlight(); ++i) PhysicsSteps(1);
    EXPECT_FALSE(projectile.InFlight());
  }

  engine::behavior::Blackboard& Vars(engine::GameObject& o) {
    return o.GetComponent<engine::behavior::BehaviorTree>()->GetTree().Variables();
  }

  // The hit sounds heard now, by where they were played.
  std::vector<glm::vec3> HitSoundsHeard() const {
    std::vector<glm::vec3> at;
    for (const audio::Voice& v : sounds.Voices()) {
      if (v.clip && v.clip->name == "arrowHit") at.push_back(v.position);
    }
    return at;
  }

  audio::AudioSystem sounds{engine, HitClips()};
  engine::character::ObjectPool* pool = nullptr;
  engine::GameObject* boar = nullptr;
  EnemyHealth* health = nullptr;
};

TEST_F(EnemyProjectileTest, AnArcherLaunchesAnArrowCarryingItsDamageAndTheHitIsHeardOut) {
  PoolProjectile("EnemyArrow", false);
  auto* archer = Shooter<EnemyArcherAttack>();
  archer->projectileGravity = 9.81F;  // aimed with the gravity the arrow falls by
  archer->AttackTarget();
  Projectile* arrow = Flying("EnemyArrow");
  ASSERT_NE(arrow, nullptr);
  ASSERT_TRUE(arrow->Damage().has_value());
  EXPECT_EQ(arrow->Damage()->damage, 10);
  EXPECT_EQ(arrow->Damage()->fromTarget.Get(), archer->Object().GetComponent<TargetEnemy>());
  EXPECT_EQ(arrow->Originator(), &archer->Object());
  EXPECT_LT(arrow->Velocity().z, 0);  // toward the boar
  EXPECT_GT(arrow->Velocity().y, 0);  // on the lower arc

  Land(*arrow);
  EXPECT_EQ(health->Health(), 90);
  EXPECT_EQ(pool->Pooled("EnemyArrow"), 1U);  // put away in the step it struck
  // Its sound plays on where it struck, for the clip's length.
  for (int frame = 0; frame < 12; ++frame) {
    const std::vector<glm::vec3> heard = HitSoundsHeard();
    ASSERT_EQ(heard.size(), 1U) << "frame " << frame;
    EXPECT_NEAR(heard[0].z, -7.5F, 0.3F);
    engine.Tick(1.0 / 60);
  }
  Seconds(0.15);
  EXPECT_TRUE(HitSoundsHeard().empty());
}

TEST_F(EnemyProjectileTest, AMageBoltHurtsAndFreezesItsTarget) {
  auto* modificator = boar->AddComponent<EnemyRunSpeedModificator>();
  PoolProjectile("FrostBolt", true);
  auto* mage = Shooter<EnemyMagicAttack>();
  mage->projectileTemplate = "FrostBolt";
  mage->AttackTarget();
  Projectile* bolt = Flying("FrostBolt");
  ASSERT_NE(bolt, nullptr);
  ASSERT_TRUE(bolt->Damage().has_value());
  EXPECT_EQ(bolt->Damage()->damage, 10);
  Land(*bolt);
  EXPECT_EQ(health->Health(), 90);
  auto* frost = boar->GetComponent<FrostSlowDown>();
  ASSERT_NE(frost, nullptr);
  EXPECT_TRUE(frost->IsRunning());
  EXPECT_FLOAT_EQ(Vars(*boar).Value<float>("RunSpeed"), 3);
  EXPECT_EQ(modificator->MultiplierCount(), 1);
}

TEST_F(EnemyProjectileTest, ADeadShooterLaunchesNothing) {
  PoolProjectile("FrostBolt", true);
  auto* mage = Shooter<EnemyMagicAttack>();
  mage->projectileTemplate = "FrostBolt";
  // Its cast's moment of impact comes after it died (the clip plays out).
  mage->Object().GetComponent<EnemyHealth>()->SetHealth(0);
  mage->AttackTarget();
  EXPECT_EQ(Flying("FrostBolt"), nullptr);
  EXPECT_EQ(pool->Pooled("FrostBolt"), 1U);
  EXPECT_EQ(mage->Strikes(), 0);
}

TEST_F(EnemyProjectileTest, HitsThatDealNothingAreHeardAllTheSame) {
  // A wall between the archer and the boar: nothing damageable there.
  engine::GameObject* wall = scene->CreateObject("Wall");
  wall->GetTransform().SetPosition({0, 1, -4});
  wall->AddComponent<phys::BoxCollider>()->SetSize({6, 4, 0.5F});
  PoolProjectile("EnemyArrow", false);
  auto* archer = Shooter<EnemyArcherAttack>();
  archer->projectileGravity = 9.81F;
  archer->AttackTarget();
  Land(*Flying("EnemyArrow"));
  EXPECT_EQ(health->Health(), 100);
  EXPECT_EQ(pool->Pooled("EnemyArrow"), 1U);
  ASSERT_EQ(HitSoundsHeard().size(), 1U);
  EXPECT_NEAR(HitSoundsHeard()[0].z, -3.75F, 0.3F);
  scene->DestroyImmediate(wall);

  // A bolt nobody armed (launched with no damage) strikes the boar: no damage, no frost.
  PoolProjectile("FrostBolt", true);
  Projectile* bolt = LaunchProjectile(*scene, "FrostBolt", nullptr, {0, 1, 0}, {0, 0, -16});
  ASSERT_NE(bolt, nullptr);
  EXPECT_FALSE(bolt->Damage().has_value());
  Land(*bolt);
  EXPECT_EQ(health->Health(), 100);
  EXPECT_EQ(boar->GetComponent<FrostSlowDown>(), nullptr);
  ASSERT_EQ(HitSoundsHeard().size(), 1U);
  EXPECT_NEAR(HitSoundsHeard()[0].z, -7.5F, 0.3F);
}

TEST_F(EnemyProjectileTest, AnArrowWhoseArcherIsGoneStillStrikes) {
  PoolProjectile("EnemyArrow", false);
  auto* archer = Shooter<EnemyArcherAttack>();
  archer->projectileGravity = 9.81F;
  archer->AttackTarget();
  Projectile* arrow = Flying("EnemyArrow");
  ASSERT_NE(arrow, nullptr);
  PhysicsSteps(5);
  ASSERT_TRUE(arrow->InFlight());
  scene->DestroyImmediate(&archer->Object());
  std::vector<Target*> attackers;
  auto seen = boar->GetComponent<EnemyDamageable>()->OnTakeDamage.Subscribe(
      [&](float, Target* from) { attackers.push_back(from); });
  Land(*arrow);
  EXPECT_EQ(health->Health(), 90);
  EXPECT_EQ(attackers, std::vector<Target*>{nullptr});  // an absent attacker, never read
  EXPECT_EQ(HitSoundsHeard().size(), 1U);
}

}  // namespace
}  // namespace Keldara::Testing
