/*
 * Turns a projectile's hits into timed effects on what it struck. A carrier subscribes to its
 * projectile when enabled, picks the object that should hold the effect, renews the effect
 * component there and starts it. Burning counts its ticks down in frame steps, while frost and
 * stun wait in a routine and undo their change in a stop method shared with the disable step.
 */
#include "game/enemies/status_effects.h"

#include "engine/behavior/behavior_tree.h"
#include "engine/core/engine.h"
#include "game/enemies/enemy_attacks.h"
#include "game/enemies/enemy_health.h"
#include "game/items/projectile.h"

namespace Keldara {

// ---- burning ----

BurnDamage::BurnDamage() {
  ReceiveSteps(engine::kFrameStep);
}

void BurnDamage::StartBurn(float perTick, float tick, int ticks, engine::Ref<Target> from) {
  damagePerTick = perTick;
  tickTime = tick;
  fromTarget = std::move(from);
  currentTicks = ticks;
  // The first tick lands one tickTime after the start, not with the hit itself.
  lastTickTime = GetTime().time;
  damageable = nullptr;
  Object().ForEachComponent([this](engine::Component& c) {
    if (!damageable && &c != this) damageable = dynamic_cast<IDamageable*>(&c);
  });
  target = FindTarget(Object());
  isBurning = damageable != nullptr && ticks > 0;
  // Nothing to damage: the burn goes away at once.
  if (!isBurning) Stop();
}

void BurnDamage::OnFrame() {
  if (!isBurning) return;
  // Checked before the tick is due, so a target whose health ran out takes no further burn damage.
  IHealth* health = target ? target->Health() : nullptr;
  if (health && health->IsEmpty()) {
    Stop();
    return;
  }
  const double now = GetTime().time;
  if (now - lastTickTime < tickTime) return;
  // Counts from this frame, so a long frame yields one tick, not several: with a tickTime of 1, a
  // tick at 1.2 puts the next at 2.2.
  lastTickTime = now;
  --currentTicks;
  damageable->DoDamage(DamageInfo(damagePerTick, fromTarget));
  if (currentTicks <= 0) Stop();
}

void BurnDamage::Stop() {
  isBurning = false;
  SetEnabled(false);
}

// ---- frost ----

void FrostSlowDown::StartSlowDown(float multiplier, float seconds) {
  // The running slow-down takes its multiplier away before the new one is kept, or the
  // enemy would stay slow for ever.
  StopSlowDown();
  runSpeedMultiplier = multiplier;
  duration = seconds;
  modificator = Object().GetComponentInParent<EnemyRunSpeedModificator>();
  running = true;
  routine_ = StartRoutine(SlowDown());
}

engine::Routine FrostSlowDown::SlowDown() {
  if (modificator) {
    modificator->AddMultiplier(runSpeedMultiplier);
    // Records that the multiplier was really added, so that StopSlowDown takes back only what was
    // given.
    applied = true;
  }
  co_await engine::WaitSeconds{duration};
  StopSlowDown();
}

void FrostSlowDown::StopSlowDown() {
  if (!running) return;
  // Cleared first, so that of the timer, a restart and the disable step only the first to arrive
  // undoes the slow-down.
  running = false;
  if (applied && modificator) modificator->RemoveMultiplier(runSpeedMultiplier);
  applied = false;
  StopRoutine(routine_);
}

// ---- stun ----

void Stun::StartStun(float seconds) {
  duration = seconds;
  auto* behaviour = Object().GetComponentInParent<engine::behavior::BehaviorTree>();
  engine::behavior::Tree* tree = behaviour ? behaviour->FindTree() : nullptr;
  if (!tree) return;
  // Must run before `stuned` is replaced, since it resets the variable the earlier stun had set.
  FinishStun();
  stuned = tree->Variables().Find<bool>("Stuned");
  running = true;
  routine_ = StartRoutine(Stunned());
}

engine::Routine Stun::Stunned() {
  if (stuned) stuned->SetValue(true);
  co_await engine::WaitSeconds{duration};
  FinishStun();
}

void Stun::FinishStun() {
  if (!running) return;
  running = false;
  if (stuned) stuned->SetValue(false);
  StopRoutine(routine_);
}

// ---- the carriers ----

namespace {

// A hit box passes its hits to its enemy: the effect belongs on the enemy's own object,
// where its body shows it and its next hit box finds it.
engine::GameObject& EffectHost(engine::GameObject& struck) {
  if (!struck.GetComponent<DamageMediator>()) return struck;
  for (engine::GameObject* o = struck.Parent(); o; o = o->Parent()) {
    if (o->GetComponent<EnemyDamageable>()) return *o;
  }
  // No enemy above the hit box: the effect stays on the struck object.
  return struck;
}

}  // namespace

void ProjectileEffect::OnEnabled() {
  auto* projectile = Object().GetComponent<Projectile>();
  if (!projectile) return;
  hit_ = projectile->OnDamagebleCollision.Subscribe(
      [this](engine::GameObject* target, const DamageInfo& info) {
        if (target) Apply(EffectHost(*target), info);
      });
}

void ProjectileBurnEffect::Apply(engine::GameObject& target, const DamageInfo& info) {
  // With the default 0.1 and 5 ticks, a hit of 40 burns for 4 a tick, 20 in all.
  RenewEffect<BurnDamage>(target).StartBurn(info.damage * relativeDamagePerTick, tickTime, ticks,
                                            info.fromTarget);
}

void ProjectileFrostEffect::Apply(engine::GameObject& target, const DamageInfo& /*info*/) {
  RenewEffect<FrostSlowDown>(target).StartSlowDown(moveSpeedMultiplier, duration);
}

bool ProjectileStunEffect::Roll(engine::GameObject& target, float draw) {
  // A draw equal to the chance still stuns: at 0.3, 0.3 passes and 0.31 fails.
  if (draw > stunChance) return false;
  RenewEffect<Stun>(target).StartStun(duration);
  return true;
}

void ProjectileStunEffect::Apply(engine::GameObject& target, const DamageInfo& /*info*/) {
  Roll(target, GetEngine().GetRandom().Value());
}

}  // namespace Keldara
