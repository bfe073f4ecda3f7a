/*
 * Turns the moment of a strike into damage or a flying projectile, and also plays an enemy's sound
 * clips and scales its run speed. An attack looks up its behaviour tree's variables once at
 * creation, then waits for the animator's "OnEnemyAttack" event, which calls AttackTarget. That
 * call checks stun, death and range again at impact, so a target that has stepped away is missed.
 * Projectile attacks share one launch path and differ in GetVelocity, which picks an arc or a
 * straight line.
 */
#include "game/enemies/enemy_attacks.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/behavior/behavior_tree.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "game/enemies/targets.h"
#include "game/items/projectile.h"

namespace Keldara {

namespace {

constexpr float kStraightBelow = 1e-3F;  // metres: closer than this horizontally shoots straight

glm::vec3 Horizontal(const glm::vec3& v) {
  return {v.x, 0, v.z};
}

}  // namespace

// ---- sounds ----

void EnemySound::PlaySound(EnemySoundID id) {
  for (const auto& entry : enemySounds) {
    // An entry with an empty clip is passed over, so a later entry with the same id can still
    // play; the first usable one ends the search.
    if (entry.id != id || entry.clip.empty()) continue;
    // Counted before the audio source is looked up, so the tally also rises where nothing can be
    // heard.
    ++played;
    last = id;
    auto* source = Object().GetComponent<engine::audio::AudioSource>();
    const auto* audio = GetEngine().GetServices().Find<engine::audio::AudioSystem>();
    if (source && audio) source->PlayOneShot(audio->FindClip(entry.clip));
    return;
  }
}

// ---- aiming ----

bool LaunchAngle(float speed, float distance, float yOffset, float gravity, float& angle) {
  angle = 0;
  const float v2 = speed * speed;
  const float e = gravity * (distance * distance * gravity + v2 * 2 * yOffset);
  const float v4 = v2 * v2;
  // The comparisons are negated so that NaN fails them too. v4 < e means the root below would be
  // of a negative number: no arc at this speed gets that far.
  if (!(distance > 0) || !(gravity > 0) || !std::isfinite(e) || v4 < e) return false;
  // Taking the root away gives the flatter arc. Speed 8, distance 5, gravity 5 and no height: v2 =
  // 64, e = 625, v4 = 4096, so atan((64 - 58.9) / 25) is about 0.20 radians, or 11.5 degrees.
  angle = std::atan((v2 - std::sqrt(v4 - e)) / (distance * gravity));
  return std::isfinite(angle);
}

glm::vec3 BallisticVelocity(const glm::vec3& from, const glm::vec3& aim, float speed,
                            float gravity) {
  const glm::vec3 d = aim - from;
  const float x = glm::length(Horizontal(d));
  if (!std::isfinite(x) || !std::isfinite(d.y)) return {0, 0, 0};
  if (x < kStraightBelow) {
    // Straight above or below: no arc to find, shoot along the line.
    const float len = std::abs(d.y);
    // Dividing by the length keeps only the sign, up or down. Aim and start at the same point give
    // no direction, hence a zero velocity.
    return len > 0 ? glm::vec3(0, d.y / len * speed, 0) : glm::vec3(0, 0, 0);
  }
  const glm::vec3 h = Horizontal(d) / x;
  float angle = 0;
  if (!LaunchAngle(speed, x, d.y, gravity, angle)) {
    // Without gravity LaunchAngle refuses as well, but then a straight line at the aim is right,
    // not a throw.
    angle = gravity > 0 ? 0.78539816F : std::atan2(d.y, x);  // out of reach: farthest throw
  }
  // Cosine and sine split the speed between ground and height, so the shot leaves at exactly
  // `speed` whatever the angle.
  return h * (speed * std::cos(angle)) + glm::vec3(0, speed * std::sin(angle), 0);
}

// ---- the base ----

void EnemyAttackBase::OnCreated() {
  auto* behaviour = Object().GetComponent<engine::behavior::BehaviorTree>();
  engine::behavior::Tree* tree = behaviour ? behaviour->FindTree() : nullptr;
  // Without a tree the three pointers stay null: the enemy then counts as not stunned and
  // CatAttackTarget refuses every strike.
  if (!tree) return;
  targetObject = tree->Variables().Find<engine::Ref<engine::GameObject>>("TargetObject");
  attackRange = tree->Variables().Find<float>("AttackRange");
  stuned = tree->Variables().Find<bool>("Stuned");
}

void EnemyAttackBase::OnEnabled() {
  if (auto* animator = FindBelow<engine::animation::Animator>(Object())) {
    animatorEvent_ = animator->SubscribeEvent("OnEnemyAttack", [this] { AttackTarget(); });
  }
}

engine::GameObject* EnemyAttackBase::TargetObject() const {
  return targetObject ? targetObject->Value().Get() : nullptr;
}

Target* EnemyAttackBase::OwnTarget() const {
  return FindTarget(Object());
}

// An enemy without a target or health of its own counts as alive.
bool EnemyAttackBase::Dead() const {
  const Target* own = OwnTarget();
  const IHealth* health = own ? own->Health() : nullptr;
  return health && health->IsEmpty();
}

bool EnemyAttackBase::CatAttackTarget() const {
  engine::GameObject* target = TargetObject();
  if (!target || !attackRange) return false;
  const glm::vec3 a = Object().GetTransform().Position();
  const glm::vec3 b = target->GetTransform().Position();
  // Height counts: with a range of 2, a target 1.5 away and 1.5 higher is 2.12 away and out of
  // reach. Exactly 2 is still in.
  return glm::distance(a, b) <= attackRange->Value();
}

void EnemyMeleeAttack::AttackTarget() {
  if (Stunned() || Dead() || !CatAttackTarget()) return;
  // CatAttackTarget has just proved the target object is there; an override that returns true
  // without one would break this dereference.
  Target* target = FindTarget(*TargetObject());
  IDamageable* damageable = target ? target->Damageable() : nullptr;
  if (!damageable) return;
  ++strikes;
  damageable->DoDamage(DamageInfo(attack, TargetRef(OwnTarget())));
  if (auto* sound = Object().GetComponent<EnemySound>()) sound->PlaySound(EnemySoundID::Attack);
}

// ---- projectiles ----

glm::vec3 EnemyProjectileAttack::ShootPosition() const {
  engine::Transform& t = Object().GetTransform();
  return t.Position() + t.Rotation() * shootPoint;
}

glm::vec3 EnemyProjectileAttack::Forward() const {
  return Object().GetTransform().Rotation() * glm::vec3(0, 0, -1);
}

glm::vec3 EnemyProjectileAttack::AimPoint(engine::GameObject& target) const {
  const Target* t = FindTarget(target);
  // The target's own height offset wins; targetOffsetY serves only objects that carry no Target.
  const float offset = t ? t->TargetOffsetY() : targetOffsetY;
  return target.GetTransform().Position() + glm::vec3(0, offset, 0);
}

void EnemyProjectileAttack::AttackTarget() {
  if (Stunned() || Dead() || !CatAttackTarget()) return;
  engine::GameObject* target = TargetObject();
  const glm::vec3 velocity = GetVelocity(target);
  Projectile* projectile = LaunchProjectile(Object().GetScene(), projectileTemplate, &Object(),
                                            ShootPosition(), velocity);
  // A failed launch counts no strike and skips AfterLaunch, so no bow is heard without an arrow.
  if (!projectile) return;
  projectile->hitMask = impactLayers;
  projectile->SetDamageInfo(DamageInfo(attack, TargetRef(OwnTarget())));
  ++strikes;
  AfterLaunch();
}

glm::vec3 EnemyArcherAttack::GetVelocity(engine::GameObject* target) const {
  if (!target) return Forward() * projectileVelocity;
  return BallisticVelocity(ShootPosition(), AimPoint(*target), projectileVelocity,
                           projectileGravity);
}

void EnemyArcherAttack::PlayBowReleaseSound() {
  if (auto* sound = Object().GetComponent<EnemySound>()) sound->PlaySound(EnemySoundID::BowRelease);
}

glm::vec3 EnemyMagicAttack::GetVelocity(engine::GameObject* target) const {
  if (!target) return Forward() * projectileVelocity;
  const glm::vec3 d = AimPoint(*target) - ShootPosition();
  const float len = glm::length(d);
  // Scaled to unit length first, so distance does not change the speed; a target right at the
  // shoot point is shot at straight ahead.
  return len > 0 ? d / len * projectileVelocity : Forward() * projectileVelocity;
}

// ---- run speed ----

void EnemyRunSpeedModificator::OnCreated() {
  auto* behaviour = Object().GetComponent<engine::behavior::BehaviorTree>();
  engine::behavior::Tree* tree = behaviour ? behaviour->FindTree() : nullptr;
  runSpeedVariable = tree ? tree->Variables().Find<float>("RunSpeed") : nullptr;
  // Read once, at creation. Whatever else writes "RunSpeed" later is overwritten by the next
  // SetupRunSpeed.
  if (runSpeedVariable) originalRunSpeed = runSpeedVariable->Value();
}

void EnemyRunSpeedModificator::SetupRunSpeed() {
  float product = 1;
  for (float m : multipliers) product *= m;
  // Worked out from the original speed each time, so effects can end in any order: 4 with
  // multipliers 0.5 and 0.8 gives 1.6, and with none left 4 again.
  if (runSpeedVariable) runSpeedVariable->SetValue(originalRunSpeed * product);
}

void EnemyRunSpeedModificator::AddMultiplier(float m) {
  multipliers.push_back(m);
  SetupRunSpeed();
}

void EnemyRunSpeedModificator::RemoveMultiplier(float m) {
  // Exact float comparison: pass the very value that was added. Of equal multipliers only one
  // goes, so two effects of the same strength end separately.
  auto it = std::find(multipliers.begin(), multipliers.end(), m);
  if (it == multipliers.end()) return;
  multipliers.erase(it);
  SetupRunSpeed();
}

void EnemyRunSpeedModificator::ResetRunSpeed() {
  multipliers.clear();
  SetupRunSpeed();
}

}  // namespace Keldara
