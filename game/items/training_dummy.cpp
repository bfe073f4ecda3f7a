/*
 * Turns each finite hit into lost health, reporting it before any refill.
 */
#include "game/items/training_dummy.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/format.h"

namespace Keldara {

void TrainingDummy::DoDamage(const DamageInfo& info) {
  // A NaN would stay in health through every later subtraction.
  if (!std::isfinite(info.damage)) {
    GetEngine().GetLog().Warning("TrainingDummy: ignored a hit of " +
                                 engine::ShortestFloat(info.damage) + " damage");
    return;
  }
  lastDamage = info.damage < 0 ? 0 : info.damage;
  ++hits;
  health -= lastDamage;
  GetEngine().GetLog().Info(Object().Path() + ": took " + engine::ShortestFloat(lastDamage) +
                            " damage, " + engine::ShortestFloat(health < 0 ? 0 : health) +
                            " health left");
  OnTakeDamage.Invoke(lastDamage);
  // Excess damage is dropped: 30 damage at 10 health logs 0 left, then refills to fullHealth.
  if (health <= 0) {
    ++knockdowns;
    health = fullHealth;
  }
}

}  // namespace Keldara
