/*
 * Computes the player's outgoing damage behind a replaceable handler. While enabled, the
 * controller puts its rule into the model's slot and holds the subscription; callers ask only the
 * model, which forwards to whatever handler is in the slot. The rule then reads the bonus and
 * critical models from the models holder on every hit, so changed bonuses count from the next hit
 * on.
 */
#include "game/combat/attack_damage.h"

#include "engine/core/engine.h"
#include "game/framework/models_holder.h"

namespace Keldara {

namespace Models {

engine::Subscription PlayerAttackDamageModel::InstallOnCalculateDamage(
    CalculateDamageHandler handler) {
  // A fresh shared pointer per call gives each installation its own identity, which the uninstall
  // check below compares.
  auto installed = std::make_shared<const CalculateDamageHandler>(std::move(handler));
  if (slot->handler && !IsDestroyed()) {
    GetEngine().GetLog().Warning(
        "PlayerAttackDamageModel: a second damage calculation replaces the first");
  }
  slot->handler = installed;
  // Weak pointers let the subscription outlive both the model and the handler without keeping
  // either alive.
  return engine::Subscription(
      [weakSlot = std::weak_ptr<Slot>(slot),
       weakHandler = std::weak_ptr<const CalculateDamageHandler>(installed)] {
        const auto s = weakSlot.lock();
        // Only the handler this subscription installed is removed, so dropping an old subscription
        // leaves a later replacement in place.
        if (s && s->handler && s->handler == weakHandler.lock()) s->handler.reset();
      });
}

CalculateDamageResult PlayerAttackDamageModel::CalculateDamage(float baseDamage,
                                                               AttackType type) const {
  // Keep the handler alive through the call: it may uninstall itself.
  const auto handler = slot->handler;
  // An installed but empty function is also answered with no damage, since calling it would throw.
  if (!handler || !*handler) return {};
  return (*handler)(baseDamage, type);
}

}  // namespace Models

namespace Controllers {

namespace {

float AttackBonus(const Models::PlayerAttackBonusesModel& b, AttackType type) {
  switch (type) {
    case AttackType::Melee:
      return b.MeleeAttackBonus();
    case AttackType::Range:
      return b.RangeAttackBonus();
    case AttackType::Magic:
      return b.MagicAttackBonus();
  }
  return 0;  // a value outside the enumeration adds nothing
}

}  // namespace

CalculateDamageResult PlayerAttackDamageController::Calculate(
    float baseDamage, AttackType type, float criticalDraw,
    const Models::PlayerAttackBonusesModel* bonuses,
    const Models::PlayerAttackCriticalModel* critical) {
  CalculateDamageResult result;
  // Bonus first, then the base: float sums are not associative.
  result.damage = bonuses ? AttackBonus(*bonuses, type) + baseDamage : baseDamage;
  // With base 10, bonus 3, chance 5 and multiplier 2, a draw of 4 gives 26 and a draw of 6 gives
  // 13. The comparison includes equality, so a draw of exactly 5 is critical too.
  if (critical && criticalDraw <= critical->CriticalChance()) {
    result.damage *= critical->CriticalMultiplier();
    result.isCritical = true;
  }
  return result;
}

CalculateDamageResult PlayerAttackDamageController::OnCalculateDamage(float baseDamage,
                                                                      AttackType type) const {
  // Drawn for every hit, even when there is no critical model to use it.
  const float draw = GetEngine().GetRandom().Range(0, 100);
  return Calculate(baseDamage, type, draw,
                   ModelsHolder::Get(&ModelsHolder::playerAttackBonusesModel),
                   ModelsHolder::Get(&ModelsHolder::playerAttackCriticalModel));
}

void PlayerAttackDamageController::OnEnabled() {
  Models::PlayerAttackDamageModel* model =
      ModelsHolder::Get(&ModelsHolder::playerAttackDamageModel);
  if (!model) {
    GetEngine().GetLog().Error(
        "PlayerAttackDamageController: there is no player attack damage model in the models "
        "holder");
    return;
  }
  handler = model->InstallOnCalculateDamage(
      [this](float baseDamage, AttackType type) { return OnCalculateDamage(baseDamage, type); });
}

void PlayerAttackDamageController::OnDisabled() {
  handler.Reset();
}

}  // namespace Controllers
}  // namespace Keldara
