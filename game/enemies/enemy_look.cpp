/*
 * Turns the state of an enemy's other components into one offset, tilt, pitch and tint per frame.
 * Enabling looks up the parts and picks the swing style; after that each frame polls them, with no
 * events involved. A change in the attack's strike count starts the follow-through, the animator's
 * attack state drives the wind-up, and SwingPose blends the two into a pose. Death then replaces
 * that pose, and the tint is chosen last.
 */
#include "game/enemies/enemy_look.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/animator.h"
#include "engine/core/clock.h"
#include "engine/visual/visual.h"
#include "game/enemies/ai_glue.h"
#include "game/enemies/enemy_attacks.h"
#include "game/enemies/enemy_health.h"
#include "game/enemies/status_effects.h"
#include "game/enemies/targets.h"

namespace Keldara {

namespace {

// A null component becomes an empty reference, so a body may lack any of these parts; readers call
// Get() and test the result each frame.
template <typename T>
engine::Ref<T> LookPart(T* component) {
  return component ? component->template Handle<T>() : engine::Ref<T>();
}

constexpr float kLookPi = 3.1415926F;
constexpr float kReleaseSeconds = 0.3F;
constexpr float kWindupSeconds = 0.4F;  // to the full draw, about the attack clips' impact
constexpr float kFlashSeconds = 0.15F;

float EaseSwing(float t) {
  t = std::clamp(t, 0.0F, 1.0F);
  return t * t * (3.0F - 2.0F * t);
}

// A null attack fails both casts and so counts as Strike.
SwingStyle StyleOf(const EnemyAttackBase* attack) {
  if (dynamic_cast<const EnemyArcherAttack*>(attack)) return SwingStyle::Draw;
  if (dynamic_cast<const EnemyMagicAttack*>(attack)) return SwingStyle::Cast;
  return SwingStyle::Strike;
}

}  // namespace

// Held is gone once a third of the release has run, while follow peaks at its middle. A full
// Strike goes from pitch -10 at release 0 to +22 at release 0.5, and back towards 0 at 1.
BodyPose SwingPose(SwingStyle style, float windup, float release) {
  windup = EaseSwing(windup);
  release = std::clamp(release, 0.0F, 1.0F);
  // After the impact the wind-up lets go quickly while the follow-through rises and settles.
  const float held = release > 0 ? windup * std::max(0.0F, 1.0F - release * 3.0F) : windup;
  const float follow = std::sin(release * kLookPi);
  BodyPose pose;
  switch (style) {
    case SwingStyle::Strike:  // rears up, then bites or strikes forward
      pose.pitch = -10.0F * held + 22.0F * follow;
      pose.forward = -0.08F * held + 0.3F * follow;
      break;
    case SwingStyle::Draw:  // leans back with the bow drawn, rocks forward as it lets go
      pose.pitch = -14.0F * held + 5.0F * follow;
      pose.forward = -0.06F * held - 0.04F * follow;
      break;
    case SwingStyle::Cast:  // rises with its head back, then thrusts the spell out
      // Uses windup rather than held, so the body sinks evenly over the whole release: 0.125 m is
      // left halfway.
      pose.rise = 0.25F * windup * (1.0F - release);
      pose.pitch = -8.0F * held + 14.0F * follow;
      pose.forward = 0.1F * follow;
      break;
  }
  return pose;
}

EnemyLook::EnemyLook() {
  ReceiveSteps(engine::kFrameStep);
}

void EnemyLook::OnEnabled() {
  FindParts();
  // Needs the attack that FindParts has just looked up.
  style = StyleOf(attack.Get());
}

void EnemyLook::FindParts() {
  engine::GameObject& o = Object();
  visual = LookPart(o.GetComponent<engine::Visual>());
  body = LookPart(o.GetComponent<EnemyBody>());
  moving = LookPart(o.GetComponent<MoveSpeedAnimation>());
  attack = LookPart(o.GetComponent<EnemyAttackBase>());
  animator = LookPart(FindBelow<engine::animation::Animator>(o));
  FindEffects();
}

void EnemyLook::FindEffects() {
  // OnFrame compares this count to decide when to search again.
  partsSeen = Object().ComponentCount();
  burn = LookPart(Object().GetComponent<BurnDamage>());
  frost = LookPart(Object().GetComponent<FrostSlowDown>());
}

float EnemyLook::Windup(float dt) {
  const auto* animator = this->animator.Get();
  const bool attacking = animator && animator->IsInState("Attack");
  if (!attacking) {
    struck = false;
    // A wind-up cut short (the target gone) eases back instead of snapping.
    windup = std::max(0.0F, windup - dt / kWindupSeconds);
    return windup;
  }
  // The current windup is the lower bound, so an attack that begins while the last one is still
  // easing back never jumps down. At 0.2 s into the state the value is at least 0.5. Once struck,
  // it stays frozen.
  if (!struck) windup = std::clamp(animator->StateTime() / kWindupSeconds, windup, 1.0F);
  return windup;
}

void EnemyLook::OnFrame() {
  auto* visual = this->visual.Get();
  if (!visual) return;
  if (Object().ComponentCount() != partsSeen) FindEffects();
  const float dt = GetTime().deltaTime;
  const auto* body = this->body.Get();
  const auto* moving = this->moving.Get();
  const float speed = moving ? moving->Speed() : 0.0F;
  // Four radians per metre walked, so one bob takes about 0.79 m. Wrapping keeps the float precise
  // on long walks.
  phase = std::fmod(phase + speed * dt * 4.0F, 2.0F * kLookPi);

  if (const auto* attack = this->attack.Get()) {
    // Must come before Windup, which reads struck to freeze the draw in the very frame of the
    // impact.
    if (attack->Strikes() != strikesSeen) {
      strikesSeen = attack->Strikes();
      struck = true;
      releaseLeft = kReleaseSeconds;
    }
  }
  releaseLeft = std::max(0.0F, releaseLeft - dt);
  const float held = Windup(dt);
  if (releaseLeft == 0 && struck) windup = 0;  // the follow-through has run out
  const float release = releaseLeft > 0 ? 1.0F - releaseLeft / kReleaseSeconds : 0.0F;
  const BodyPose pose = SwingPose(style, held, release);

  glm::vec3 offset{0.0F, pose.rise, -pose.forward};
  // Full bobHeight at speed 2, at most 1.5 times that from speed 3 on, and none when standing.
  offset.y += bobHeight * std::min(speed / 2.0F, 1.5F) * std::abs(std::sin(phase));
  float pitch = pose.pitch;
  float roll = 0;
  if (body && body->Dead()) {
    // Onto its side about its own forward axis, whichever way it faces.
    const float t = std::clamp(body->SinceDeath() / fallSeconds, 0.0F, 1.0F);
    // Squared so the fall gathers speed: halfway through its time the body has tilted only 22.5
    // degrees. The swing and bob are dropped. fallSeconds must be above 0.
    roll = 90.0F * t * t;
    pitch = 0;
    offset = {0, -0.1F * t, 0};
  }
  glm::vec4 tint{1.0F, 1.0F, 1.0F, 0.0F};
  const auto* burn = this->burn.Get();
  const auto* frost = this->frost.Get();
  if (burn && burn->IsBurning()) {
    // The whole multiple of phase keeps the flicker continuous where phase wraps. Burning wins
    // over frost.
    tint = {1.0F, 0.45F, 0.1F, 0.35F + 0.15F * std::sin(phase * 3.0F + 1.0F)};
  } else if (frost && frost->IsRunning()) {
    tint = {0.45F, 0.75F, 1.0F, 0.5F};
  }
  // Written after the effects so a hit shows even on a burning or frozen body.
  if (body && !body->Dead() && body->SinceHit() < kFlashSeconds) tint = {1.0F, 0.2F, 0.2F, 0.7F};
  visual->offset = offset;
  visual->tiltDegrees = roll;
  visual->pitchDegrees = pitch;
  visual->tint = tint;
}

}  // namespace Keldara
