#pragma once
// Status effects spells put on what they hit: burning (damage over time through armour),
// frost (slower running) and stun (the tree stands still). Each carrier sits on a magic
// projectile and listens to its damaging hits; each effect is a component on the target
// that switches itself off when done. A new effect of a kind replaces the running one, whose
// disable step runs first.

#include "engine/behavior/variables.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/combat/target.h"

namespace Keldara {

class Projectile;
class EnemyRunSpeedModificator;

class BurnDamage : public engine::Component {
 public:
  BurnDamage();
  void StartBurn(float damagePerTick, float tickTime, int ticks, engine::Ref<Target> fromTarget);
  bool IsBurning() const { return isBurning; }
  int CurrentTicks() const { return currentTicks; }

 protected:
  void OnFrame() override;
  void OnDisabled() override { isBurning = false; }

 private:
  void Stop();
  float damagePerTick = 0;
  float tickTime = 1;
  engine::Ref<Target> fromTarget;
  bool isBurning = false;
  IDamageable* damageable = nullptr;
  Target* target = nullptr;
  int currentTicks = 0;
  double lastTickTime = 0;
};

class FrostSlowDown : public engine::Component {
 public:
  void StartSlowDown(float runSpeedMultiplier, float duration);
  void StopSlowDown();
  bool IsRunning() const { return running; }

 protected:
  void OnDisabled() override { StopSlowDown(); }

 private:
  engine::Routine SlowDown();
  float runSpeedMultiplier = 1;
  float duration = 0;
  EnemyRunSpeedModificator* modificator = nullptr;
  bool applied = false;
  engine::RoutineHandle routine_;
  bool running = false;
};

class Stun : public engine::Component {
 public:
  void StartStun(float duration);
  void FinishStun();
  bool IsRunning() const { return running; }

 protected:
  void OnDisabled() override { FinishStun(); }

 private:
  engine::Routine Stunned();
  float duration = 0;
  engine::behavior::VariableOf<bool>* stuned = nullptr;
  engine::RoutineHandle routine_;
  bool running = false;
};

// The carriers: each finds the projectile on its own object when none is set.
class ProjectileEffect : public engine::Component {
 protected:
  void OnEnabled() override;
  void OnDisabled() override { hit_.Reset(); }
  virtual void Apply(engine::GameObject& target, const DamageInfo& info) = 0;

 private:
  engine::Subscription hit_;
};

class ProjectileBurnEffect : public ProjectileEffect {
 public:
  float relativeDamagePerTick = 0.1F;
  float tickTime = 1;
  int ticks = 5;

 protected:
  void Apply(engine::GameObject& target, const DamageInfo& info) override;
};

class ProjectileFrostEffect : public ProjectileEffect {
 public:
  float moveSpeedMultiplier = 0.5F;
  float duration = 2;

 protected:
  void Apply(engine::GameObject& target, const DamageInfo& info) override;
};

class ProjectileStunEffect : public ProjectileEffect {
 public:
  float duration = 2;
  float stunChance = 0.3F;

  // Applies with a draw from `random` in [0, 1] (tests give a seeded source).
  bool Roll(engine::GameObject& target, float draw);

 protected:
  void Apply(engine::GameObject& target, const DamageInfo& info) override;
};

// The effect of type T on `target`: the running one switched off (its disable step runs)
// and on again, or a new one.
template <typename T>
T& RenewEffect(engine::GameObject& target) {
  if (T* old = target.GetComponent<T>()) {
    old->SetEnabled(false);
    old->SetEnabled(true);
    return *old;
  }
  return *target.AddComponent<T>();
}

}  // namespace Keldara
