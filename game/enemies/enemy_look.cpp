/*
 * Works out the offset, tilt and tint of an enemy's Visual from its sibling components; one that
 * is missing just leaves its part out. Only the bob phase, the strike count last seen and the
 * lunge's time left carry over between frames. Later steps overrule earlier ones: death replaces
 * bob and lunge, and the hit flash replaces the status tints.
 */
#include "game/enemies/enemy_look.h"

#include <algorithm>
#include <cmath>

#include "engine/core/clock.h"
#include "engine/visual/visual.h"
#include "game/enemies/ai_glue.h"
#include "game/enemies/enemy_attacks.h"
#include "game/enemies/enemy_health.h"
#include "game/enemies/status_effects.h"

namespace Keldara {

namespace {

constexpr float kSwingSeconds = 0.25F;
constexpr float kFlashSeconds = 0.15F;

}  // namespace

EnemyLook::EnemyLook() {
  ReceiveSteps(engine::kFrameStep);
}

void EnemyLook::OnFrame() {
  auto* visual = Object().GetComponent<engine::Visual>();
  if (!visual) return;
  const float dt = GetTime().deltaTime;
  const auto* body = Object().GetComponent<EnemyBody>();
  const auto* moving = Object().GetComponent<MoveSpeedAnimation>();
  const float speed = moving ? moving->Speed() : 0.0F;
  // Wrapped at a full turn to keep float precision; the sines below are continuous across the
  // wrap.
  phase = std::fmod(phase + speed * dt * 4.0F, 6.2831853F);

  if (const auto* attack = Object().GetComponent<EnemyAttackBase>()) {
    // Comparing counts catches a strike made between frames; several at once give one lunge.
    if (attack->Strikes() != strikesSeen) {
      strikesSeen = attack->Strikes();
      swing = kSwingSeconds;
    }
  }
  swing = std::max(0.0F, swing - dt);

  glm::vec3 offset{0.0F};
  offset.y = bobHeight * std::min(speed / 2.0F, 1.5F) * std::abs(std::sin(phase));
  offset.z = -0.3F * std::sin(swing / kSwingSeconds * 3.1415926F);  // forward is -Z
  float tilt = 0;
  if (body && body->Dead()) {
    const float t = std::clamp(body->SinceDeath() / fallSeconds, 0.0F, 1.0F);
    // Squared so the fall gathers pace: halfway through, the tilt is 22.5 degrees.
    tilt = 90.0F * t * t;
    offset = {0, -0.1F * t, 0};
  }
  glm::vec4 tint{1.0F, 1.0F, 1.0F, 0.0F};
  const auto* burn = Object().GetComponent<BurnDamage>();
  const auto* frost = Object().GetComponent<FrostSlowDown>();
  if (burn && burn->IsBurning()) {
    tint = {1.0F, 0.45F, 0.1F, 0.35F + 0.15F * std::sin(phase * 3.0F + 1.0F)};
  } else if (frost && frost->IsRunning()) {
    tint = {0.45F, 0.75F, 1.0F, 0.5F};
  }
  if (body && !body->Dead() && body->SinceHit() < kFlashSeconds) tint = {1.0F, 0.2F, 0.2F, 0.7F};
  visual->offset = offset;
  visual->tiltDegrees = tilt;
  visual->tint = tint;
}

}  // namespace Keldara
