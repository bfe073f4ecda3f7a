#pragma once
// An enemy's body: its health, the damageable that takes hits (directly or through the hit
// boxes of its body parts) and applies its armour, the loot its body holds once it dies, the
// experience a kill by the player pays, and the switch that takes it in and out of play.

#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/combat/damage.h"
#include "game/combat/target.h"
#include "game/framework/health.h"
#include "game/world/outline.h"

namespace engine {
class Visual;
}
namespace engine::animation {
class Animator;
}
namespace engine::physics {
class Collider;
}
namespace engine::navigation {
class NavMeshAgent;
}
namespace engine::behavior {
class BehaviorTree;
}

namespace Keldara {

class EnemySound;

namespace Models {

// Every enemy death with its killer, for quests and analytics.
class EnemiesModel : public engine::Component {
 public:
  // The enemy and its killer (empty for a death from the world or an attacker gone).
  engine::Event<Target*, Target*> OnDeathFrom;
  void EnemyDeathFrom(Target* enemy, Target* from) {
    ++deaths;
    OnDeathFrom.Invoke(enemy, from);
  }
  int Deaths() const { return deaths; }
  // Numbers for the names of enemies brought in, so every one has an id of its own.
  int NextNumber() { return ++spawned; }

 private:
  int deaths = 0;
  int spawned = 0;
};

}  // namespace Models

class EnemyHealth : public engine::Component, public IHealth {
 public:
  float fullHealth = 100;
  // Raised when health becomes 0, and when it rises from 0 again.
  engine::Event<> onDeathEvent;
  engine::Event<> onResurectEvent;

  engine::Event<>& OnChanged() override { return onChanged; }
  engine::Event<>& OnDeath() override { return onDeath; }
  float Health() const override { return health; }
  // Clamped to [0, fullHealth]; an equal value changes nothing, and a value that is not
  // finite is refused with a warning (a NaN health could never reach 0).
  void SetHealth(float value) override;
  float FullHealth() const override { return fullHealth; }
  void SetFullHealth(float value) override { fullHealth = value; }
  bool IsFull() const override { return health == fullHealth; }
  bool IsEmpty() const override { return health == 0; }
  void ResetHealth() override { SetHealth(fullHealth); }

 protected:
  void OnCreated() override;

 private:
  float health = -1;  // not set yet: the first Health sets it
  engine::Event<> onChanged;
  engine::Event<> onDeath;
};

class EnemyDamageable;

// A hit box: a collider on a body part that passes the hits it takes to its enemy. It is
// what the player's aim meets, so it also stands for its enemy's outline: its enemy's
// colour and renderers, while the enemy owns it.
class DamageMediator : public engine::Component, public IDamageable, public IOutlineTarget {
 public:
  void DoDamage(const DamageInfo& info) override { OnTakeDamage.Invoke(info); }
  engine::Event<const DamageInfo&> OnTakeDamage;
  // Switches the hit box's collider on or off; off, it is no longer outlined.
  void SetActive(bool active);

  int GetColor() override;
  const std::vector<engine::Visual*>& GetRenderers() override;
  engine::Event<IOutlineTarget*>& OnDeactivate() override { return onDeactivate; }
  // Set by the enemy that collects it; null takes its outline off first.
  void SetOwner(EnemyDamageable* enemy);

 protected:
  void OnDisabled() override { onDeactivate.Invoke(this); }

 private:
  engine::Ref<EnemyDamageable> owner;
  std::vector<engine::Visual*> noRenderers;
  engine::Event<IOutlineTarget*> onDeactivate;
};

class EnemyDamageable : public engine::Component, public IDamageable, public IOutlineTarget {
 public:
  float armor = 0;
  int outlineColor = 2;

  EnemyDamageable();

  // A hit whose damage is not finite is refused with a warning; damage below 0 (after
  // armour) counts as 0, so no hit heals.
  void DoDamage(const DamageInfo& info) override;
  float Armor() const { return armor; }
  void SetArmor(float v) { armor = v; }
  // Switches every hit box's collider.
  void SetMediatorsActive(bool active);
  const std::vector<DamageMediator*>& Mediators() const { return damageMediators; }

  int GetColor() override { return outlineColor; }
  const std::vector<engine::Visual*>& GetRenderers() override { return renderers; }
  engine::Event<IOutlineTarget*>& OnDeactivate() override { return onDeactivate; }

  EnemyHealth* Health() const { return enemyHealth; }
  Target* OwnTarget() const { return enemyTarget; }

  // Damage after armour and the attacker (null when absent) of each accepted hit.
  engine::Event<float, Target*> OnTakeDamage;
  // The attacker of the hit that killed (null when absent).
  engine::Event<Target*> OnDeathFrom;

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnPhysicsStep() override { damageTaken = false; }

 private:
  void OnMediatorTakeDamage(const DamageInfo& info);

  EnemyHealth* enemyHealth = nullptr;
  Target* enemyTarget = nullptr;
  EnemySound* enemySound = nullptr;
  std::vector<DamageMediator*> damageMediators;
  std::vector<engine::Visual*> renderers;
  std::vector<DamageMediator*> leaving;  // kept: a pooled body goes and comes often
  bool damageTaken = false;              // a hit box delivered a hit in this physics step
  engine::Subscriptions mediatorHits;
  engine::Event<IOutlineTarget*> onDeactivate;
};

// Fills the body's inventory when the player kills the enemy (other killers, and deaths with
// no attacker, leave it empty), and keeps the body a loot target while it holds anything.
class EnemyLoot : public engine::Component {
 public:
  std::string lootTable;  // a table of content/loot
  // What the player aims at to loot the body: switched on while the dead body holds items.
  // When none is set, the collider below the enemy beside an InteractionObject of kind Loot
  // (a template cannot name its own children), whose outline is then the enemy's body.
  engine::physics::Collider* lootCollider = nullptr;

  int Rolls() const { return rolls; }
  // The dead body's inventory was filled from elsewhere (a saved body laid out again): it is
  // a loot target until it is emptied.
  void HoldLoot();

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void FindLootCollider();
  void OnDeathFrom(Target* from);
  void Empty();
  void OnCollectionUpdated();
  // On exactly while the enemy is dead and its body holds a stack.
  void UpdateLootCollider();

  engine::Subscription death_;
  engine::Subscription deathFrom_;
  engine::Subscription resurrect_;
  engine::Subscription collection_;
  bool searched = false;
  int rolls = 0;
};

// Pays the player for a kill; other killers get nothing.
class EnemyExperience : public engine::Component {
 public:
  int experience = 10;

 protected:
  void OnEnabled() override;
  void OnDisabled() override { death_.Reset(); }

 private:
  engine::Subscription death_;
};

// Takes an enemy into play and out of it (a spawner's pool).
class EnemyActivator : public engine::Component {
 public:
  void Activate();
  void Deactivate();
  engine::navigation::NavMeshAgent* NavMeshAgent() const;
  engine::behavior::BehaviorTree* BehaviorTree() const;
  EnemyHealth* Health() const;
  engine::animation::Animator* GetAnimator() const;
};

// What the body does when it dies: the hit boxes go off and the agent stops (its loot is
// EnemyLoot's); read by the client for the fall.
class EnemyBody : public engine::Component {
 public:
  bool Dead() const { return dead; }
  // Seconds of game time since the last accepted hit and since death (large when never).
  float SinceHit() const;
  float SinceDeath() const;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  engine::Subscriptions subscriptions;
  bool dead = false;
  double hitAt = -1e9;
  double diedAt = -1e9;
};

}  // namespace Keldara
