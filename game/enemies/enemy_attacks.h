#pragma once
// How enemies strike: melee straight to the target, arrows on a ballistic arc, spells in a
// straight line. The tree decides when (its "TargetObject" and "AttackRange"); the attack
// component decides whether the strike lands and what it carries. Also the run-speed
// multipliers slowing effects apply, and the enemy's sounds.

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/behavior/variables.h"
#include "engine/core/enum_names.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/physics/layers.h"
#include "game/combat/target.h"

namespace engine::behavior {
class BehaviorTree;
}

namespace Keldara {

#define KELDARA_ENEMY_SOUND_IDS(X) \
  X(Idle, 0)                       \
  X(Threat, 1)                     \
  X(Attack, 2)                     \
  X(Death, 3)                      \
  X(TakeHit, 4)                    \
  X(BowRelease, 5)
ENGINE_NAMED_ENUM(EnemySoundID, std::int32_t, KELDARA_ENEMY_SOUND_IDS);

struct EnemySoundClip {
  EnemySoundID id = EnemySoundID::Idle;
  std::string clip;
};

class EnemySound : public engine::Component {
 public:
  std::vector<EnemySoundClip> enemySounds;

  // Plays the clip of `id` once over earlier sounds; silent when there is none.
  void PlaySound(EnemySoundID id);
  const std::vector<EnemySoundClip>& EnemySounds() const { return enemySounds; }
  // Sounds played so far and the last one (for the console and tests).
  int Played() const { return played; }
  EnemySoundID LastPlayed() const { return last; }

 private:
  int played = 0;
  EnemySoundID last = EnemySoundID::Idle;
};

// The lower of the two launch angles that carry a shot of `speed` over `distance` metres
// horizontally and `yOffset` up; false (angle 0) when the target is out of reach or the
// numbers are not usable (distance 0 included).
bool LaunchAngle(float speed, float distance, float yOffset, float gravity, float& angle);
// The launch velocity toward `aim` from `from`: straight at it when it is straight above or
// below, at 45 degrees toward it when it is out of reach, else on the lower arc. Never NaN.
glm::vec3 BallisticVelocity(const glm::vec3& from, const glm::vec3& aim, float speed,
                            float gravity);

class EnemyAttackBase : public engine::Component {
 public:
  float attack = 5;

  // At the strike's moment of impact (the attack clip's "OnEnemyAttack" event, or the
  // tree's attack task when there is no animator). A stunned or dead enemy lands nothing.
  virtual void AttackTarget() = 0;
  // A target is set and within "AttackRange"; false when the tree lacks either variable.
  virtual bool CatAttackTarget() const;
  // While the tree's "Stuned" is set: a swing under way when the stun came lands nothing.
  bool Stunned() const { return stuned && stuned->Value(); }
  // Its health is empty: the clip of a swing begun before death plays out, its blow does not.
  bool Dead() const;
  int Strikes() const { return strikes; }

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override { animatorEvent_.Reset(); }
  engine::GameObject* TargetObject() const;
  Target* OwnTarget() const;
  int strikes = 0;

 private:
  engine::behavior::VariableOf<engine::Ref<engine::GameObject>>* targetObject = nullptr;
  engine::behavior::VariableOf<float>* attackRange = nullptr;
  engine::behavior::VariableOf<bool>* stuned = nullptr;
  engine::Subscription animatorEvent_;
};

class EnemyMeleeAttack : public EnemyAttackBase {
 public:
  void AttackTarget() override;
};

class EnemyProjectileAttack : public EnemyAttackBase {
 public:
  std::string projectileTemplate;
  glm::vec3 shootPoint{0, 1.4F, 0};  // on the body, in its local space
  float projectileVelocity = 8;
  float targetOffsetY = 1;
  engine::physics::LayerMask impactLayers = engine::physics::kDefaultRaycastLayers;

  void AttackTarget() override;
  virtual glm::vec3 GetVelocity(engine::GameObject* target) const = 0;

 protected:
  glm::vec3 ShootPosition() const;
  glm::vec3 AimPoint(engine::GameObject& target) const;
  glm::vec3 Forward() const;
  virtual void AfterLaunch() {}
};

class EnemyArcherAttack : public EnemyProjectileAttack {
 public:
  float projectileGravity = 5;

  EnemyArcherAttack() { projectileTemplate = "EnemyArrow"; }
  glm::vec3 GetVelocity(engine::GameObject* target) const override;
  void PlayBowReleaseSound();

 protected:
  void AfterLaunch() override { PlayBowReleaseSound(); }
};

class EnemyMagicAttack : public EnemyProjectileAttack {
 public:
  EnemyMagicAttack() { projectileTemplate = "FireBolt"; }
  glm::vec3 GetVelocity(engine::GameObject* target) const override;
};

// Scales the tree's "RunSpeed" by the product of the multipliers slowing effects add.
class EnemyRunSpeedModificator : public engine::Component {
 public:
  void AddMultiplier(float m);
  void RemoveMultiplier(float m);
  void ResetRunSpeed();
  void SetupRunSpeed();
  float OriginalRunSpeed() const { return originalRunSpeed; }
  int MultiplierCount() const { return static_cast<int>(multipliers.size()); }

 protected:
  void OnCreated() override;
  void OnDisabled() override { ResetRunSpeed(); }

 private:
  engine::behavior::VariableOf<float>* runSpeedVariable = nullptr;
  float originalRunSpeed = 0;
  std::vector<float> multipliers;
};

}  // namespace Keldara
