#pragma once
// Hits and armour. Every hit, whoever deals it, is one `DamageInfo` handed to an `IDamageable`;
// receivers that honour armour take it off through the shared `ArmorModel` rule.

#include <cstdint>
#include <string_view>
#include <utility>

#include "engine/core/enum_names.h"
#include "engine/core/object.h"

namespace Keldara {

// Whoever can attack and be attacked (the player and the enemies). Damage code only passes it
// on, so it stays incomplete here.
class Target;

struct DamageInfo {
  DamageInfo(float damage, engine::Ref<Target> fromTarget, bool ignorArmor = false)
      : damage(damage), fromTarget(std::move(fromTarget)), ignorArmor(ignorArmor) {}

  // The attacker, or null for damage from the world (a fall, drowning) and for an attacker
  // that has gone since it struck (an arrow still flying when its archer was removed).
  Target* FromTarget() const { return fromTarget.Get(); }

  float damage = 0;  // health to take before armour
  engine::Ref<Target> fromTarget;
  bool ignorArmor = false;  // the receiver applies no armour
};

class IDamageable {
 public:
  virtual ~IDamageable() = default;
  virtual void DoDamage(const DamageInfo& info) = 0;
};

#define KELDARA_ATTACK_TYPES(X) \
  X(Melee, 0)                   \
  X(Range, 1)                   \
  X(Magic, 2)
ENGINE_NAMED_ENUM(AttackType, std::int32_t, KELDARA_ATTACK_TYPES);

// Flat armour with a floor: what armour reduces deals at least `minDamage`, even when the
// armour exceeds the hit or the hit was smaller than the floor to begin with.
float ReduceByArmor(float damage, float armor, float minDamage);

namespace Models {

class ArmorModel : public engine::Component {
 public:
  static constexpr float kDefaultMinDamage = 5;

  float minDamage = kDefaultMinDamage;

  float MinDamage() const { return minDamage; }
  float CalculateDamage(float damage, float armor) const {
    return ReduceByArmor(damage, armor, minDamage);
  }
};

}  // namespace Models
}  // namespace Keldara
