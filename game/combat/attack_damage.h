#pragma once
// The player's outgoing damage: a weapon's base attack plus the bonus of its attack type, then
// a roll for a critical hit. The bonus models hold an equipment part and a talent part each;
// the calculation itself is installed into `PlayerAttackDamageModel` by its controller.

#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/combat/damage.h"
#include "game/framework/controllers.h"

namespace Keldara {

struct CalculateDamageResult {
  float damage = 0;
  bool isCritical = false;
  bool operator==(const CalculateDamageResult&) const = default;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(CalculateDamageResult, damage, isCritical)

namespace Models {

// Each part stores a new value and raises its attack type's event only when it changed.
class PlayerAttackBonusesModel : public engine::Component {
 public:
  float MeleeAttackBonus() const {
    return equipmentMeleeAttackBonus + playerAttributesMeleeAttackBonus;
  }
  float RangeAttackBonus() const {
    return equipmentRangeAttackBonus + playerAttributesRangeAttackBonus;
  }
  float MagicAttackBonus() const {
    return equipmentMagicAttackBonus + playerAttributesMagicAttackBonus;
  }

  float EquipmentMeleeAttackBonus() const { return equipmentMeleeAttackBonus; }
  float PlayerAttributesMeleeAttackBonus() const { return playerAttributesMeleeAttackBonus; }
  float EquipmentRangeAttackBonus() const { return equipmentRangeAttackBonus; }
  float PlayerAttributesRangeAttackBonus() const { return playerAttributesRangeAttackBonus; }
  float EquipmentMagicAttackBonus() const { return equipmentMagicAttackBonus; }
  float PlayerAttributesMagicAttackBonus() const { return playerAttributesMagicAttackBonus; }

  void SetEquipmentMeleeAttackBonus(float v) {
    Set(equipmentMeleeAttackBonus, v, OnMeleeAttackBonusChanged);
  }
  void SetPlayerAttributesMeleeAttackBonus(float v) {
    Set(playerAttributesMeleeAttackBonus, v, OnMeleeAttackBonusChanged);
  }
  void SetEquipmentRangeAttackBonus(float v) {
    Set(equipmentRangeAttackBonus, v, OnRangeAttackBonusChanged);
  }
  void SetPlayerAttributesRangeAttackBonus(float v) {
    Set(playerAttributesRangeAttackBonus, v, OnRangeAttackBonusChanged);
  }
  void SetEquipmentMagicAttackBonus(float v) {
    Set(equipmentMagicAttackBonus, v, OnMagicAttackBonusChanged);
  }
  void SetPlayerAttributesMagicAttackBonus(float v) {
    Set(playerAttributesMagicAttackBonus, v, OnMagicAttackBonusChanged);
  }

  engine::Event<> OnMeleeAttackBonusChanged;
  engine::Event<> OnRangeAttackBonusChanged;
  engine::Event<> OnMagicAttackBonusChanged;

 private:
  static void Set(float& part, float value, const engine::Event<>& changed) {
    if (value == part) return;
    part = value;
    changed.Invoke();
  }

  float equipmentMeleeAttackBonus = 0;
  float playerAttributesMeleeAttackBonus = 0;
  float equipmentRangeAttackBonus = 0;
  float playerAttributesRangeAttackBonus = 0;
  float equipmentMagicAttackBonus = 0;
  float playerAttributesMagicAttackBonus = 0;
};

// Chances are percentages; the two defaults are configuration a scene may override.
class PlayerAttackCriticalModel : public engine::Component {
 public:
  float defualtCriticalChance = 5;
  float defualtCriticalMultiplier = 2;

  float CriticalChance() const {
    return defualtCriticalChance + equipmentCriticalChanceBonus +
           playerAttributesCriticalChanceBonus;
  }
  float CriticalMultiplier() const { return defualtCriticalMultiplier; }

  float EquipmentCriticalChanceBonus() const { return equipmentCriticalChanceBonus; }
  float PlayerAttributesCriticalChanceBonus() const { return playerAttributesCriticalChanceBonus; }
  void SetEquipmentCriticalChanceBonus(float v) { Set(equipmentCriticalChanceBonus, v); }
  void SetPlayerAttributesCriticalChanceBonus(float v) {
    Set(playerAttributesCriticalChanceBonus, v);
  }

  engine::Event<> OnCriticalChanceChanged;

 private:
  void Set(float& part, float value) {
    if (value == part) return;
    part = value;
    OnCriticalChanceChanged.Invoke();
  }

  float equipmentCriticalChanceBonus = 0;
  float playerAttributesCriticalChanceBonus = 0;
};

// A facade: the calculation belongs to `PlayerAttackDamageController`, which installs it
// while enabled. Without it no damage can be calculated and the answer is no damage.
class PlayerAttackDamageModel : public engine::Component {
 public:
  using CalculateDamageHandler =
      std::function<CalculateDamageResult(float baseDamage, AttackType type)>;

  // Installs the one handler (replacing any other); it is removed when the returned
  // subscription goes away, unless another handler replaced it meanwhile.
  [[nodiscard]] engine::Subscription InstallOnCalculateDamage(CalculateDamageHandler handler);
  bool HasOnCalculateDamage() const { return static_cast<bool>(slot->handler); }

  CalculateDamageResult CalculateDamage(float baseDamage, AttackType type) const;

 private:
  struct Slot {
    std::shared_ptr<const CalculateDamageHandler> handler;
  };
  // Shared with the subscriptions, which may outlive the model.
  std::shared_ptr<Slot> slot = std::make_shared<Slot>();
};

}  // namespace Models

namespace Controllers {

class PlayerAttackDamageController : public ControllerBase {
 public:
  // The rule itself, with the critical draw given: base plus the attack type's bonus, times
  // the multiplier when the draw (in [0, 100]) is at most the critical chance. Absent models
  // give no bonus and no critical hit.
  static CalculateDamageResult Calculate(float baseDamage, AttackType type, float criticalDraw,
                                         const Models::PlayerAttackBonusesModel* bonuses,
                                         const Models::PlayerAttackCriticalModel* critical);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  CalculateDamageResult OnCalculateDamage(float baseDamage, AttackType type) const;

  engine::Subscription handler;
};

}  // namespace Controllers
}  // namespace Keldara
