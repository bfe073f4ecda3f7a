/*
 * Decides which numbers a vital stat may hold and binds the five stat models to their registered
 * names. SetHealth shows the path of a new value: AcceptFinite refuses what is not finite,
 * ClampStat brings the rest into range, and events follow once the result is stored. RestoredStat
 * is a separate, looser rule that leaves a finite value above the maximum alone.
 */
#include "game/survival/vital_stats.h"

#include <cmath>
#include <limits>
#include <string>

namespace Keldara::Models {

namespace {
// Turns any maximum into a finite number of at least 0, which the two functions below rely on. NaN
// needs its own test, since NaN < 0 is false.
float UsableMaximum(float maximum) {
  if (std::isnan(maximum) || maximum < 0) return 0;
  return std::isinf(maximum) ? std::numeric_limits<float>::max() : maximum;
}
}  // namespace

// With a maximum of 100, 120 becomes 100, while -5 and NaN become 0.
float ClampStat(float value, float maximum) {
  const float top = UsableMaximum(maximum);
  if (std::isnan(value) || value < 0) return 0;
  return value > top ? top : value;
}

// Differs from ClampStat in two cases: NaN gives the maximum instead of 0, and 120 with a maximum
// of 100 stays 120.
float RestoredStat(float value, float maximum) {
  if (std::isnan(value)) return UsableMaximum(maximum);
  if (value < 0) return 0;
  // Only positive infinity gets this far; negative infinity has already returned 0.
  if (std::isinf(value)) return UsableMaximum(maximum);
  return value;
}

// Meant to be called before anything is stored: on false the caller must return without touching
// the stat, as the warning says the old value was kept. A model with an empty key is logged under
// a general name.
bool AcceptFinite(const engine::SavedComponent& model, const char* what, float value) {
  if (std::isfinite(value)) return true;
  const std::string name = model.Key().empty() ? std::string("A vital stat") : model.Key();
  model.GetEngine().GetLog().Warning(name + ": refused the non-finite " + what + " " +
                                     std::to_string(value) + "; kept the old one");
  return false;
}

// Death is raised only on the way from above 0 to 0. From 5, setting -3 stores 0 and raises both
// events; setting 0 again raises neither.
void PlayerHealthModel::SetHealth(float v) {
  if (!AcceptFinite(*this, "health", v)) return;
  const float old = data_.health;
  data_.health = ClampStat(v, Maximum());
  if (data_.health != old) onChanged.Invoke();
  // Health is read again after the change event, so a handler that raised it above 0 prevents the
  // death event.
  if (old > 0 && data_.health == 0) onDeath.Invoke();
}

namespace {
// Adds the entries that food, water, mana and stamina share; T must have all of these members.
// Health is registered without it, because it offers IsEmpty in place of IsZero.
template <typename T>
void StatCommon(engine::TypeBuilder<T> b) {
  b.Property("EquipmentBonus", &T::EquipmentBonus, &T::SetEquipmentBonus)
      .Property("PlayerAttributesBonus", &T::PlayerAttributesBonus, &T::SetPlayerAttributesBonus)
      .Property("IsFull", &T::IsFull)
      .Property("IsZero", &T::IsZero);
}
}  // namespace

void RegisterVitalStatsTypes(engine::TypeRegistry& types) {
  types.Register<PlayerHealthModel>("PlayerHealthModel")
      .Field("fullHealth", &PlayerHealthModel::fullHealth)
      .Property("Health", &PlayerHealthModel::Health, &PlayerHealthModel::SetHealth)
      .Property("FullHealth", &PlayerHealthModel::FullHealth)
      .Property("IsFull", &PlayerHealthModel::IsFull)
      .Property("IsEmpty", &PlayerHealthModel::IsEmpty)
      .Property("EquipmentBonus", &PlayerHealthModel::EquipmentBonus,
                &PlayerHealthModel::SetEquipmentBonus)
      .Property("PlayerAttributesBonus", &PlayerHealthModel::PlayerAttributesBonus,
                &PlayerHealthModel::SetPlayerAttributesBonus)
      .Method("ResetHealth", &PlayerHealthModel::ResetHealth);
  // The stat's own entries are chained first, and the resulting builder is then passed to
  // StatCommon, which adds the shared ones to the same type.
  StatCommon(types.Register<PlayerFoodModel>("PlayerFoodModel")
                 .Field("fullFood", &PlayerFoodModel::fullFood)
                 .Field("reduceTimeStep", &PlayerFoodModel::reduceTimeStep)
                 .Field("reduceValue", &PlayerFoodModel::reduceValue)
                 .Property("Food", &PlayerFoodModel::Food, &PlayerFoodModel::SetFood)
                 .Property("FullFood", &PlayerFoodModel::FullFood)
                 .Property("ReduceTimeStep", &PlayerFoodModel::ReduceTimeStep)
                 .Property("ReduceValue", &PlayerFoodModel::ReduceValue)
                 .Method("ResetFood", &PlayerFoodModel::ResetFood));
  StatCommon(types.Register<PlayerWaterModel>("PlayerWaterModel")
                 .Field("fullWater", &PlayerWaterModel::fullWater)
                 .Field("reduceTimeStep", &PlayerWaterModel::reduceTimeStep)
                 .Field("reduceValue", &PlayerWaterModel::reduceValue)
                 .Property("Water", &PlayerWaterModel::Water, &PlayerWaterModel::SetWater)
                 .Property("FullWater", &PlayerWaterModel::FullWater)
                 .Property("ReduceTimeStep", &PlayerWaterModel::ReduceTimeStep)
                 .Property("ReduceValue", &PlayerWaterModel::ReduceValue)
                 .Method("ResetWater", &PlayerWaterModel::ResetWater));
  // Mana registers neither drain settings nor a reset method, unlike food and water.
  StatCommon(types.Register<PlayerManaModel>("PlayerManaModel")
                 .Field("fullMana", &PlayerManaModel::fullMana)
                 .Property("Mana", &PlayerManaModel::Mana, &PlayerManaModel::SetMana)
                 .Property("FullMana", &PlayerManaModel::FullMana));
  // The two speeds appear twice, as writable fields and as getter-only properties, under names
  // that differ only in the case of the first letter. Mixing them up picks the other binding.
  StatCommon(
      types.Register<PlayerStaminaModel>("PlayerStaminaModel")
          .Field("fullStamina", &PlayerStaminaModel::fullStamina)
          .Field("runConsumptionSpeed", &PlayerStaminaModel::runConsumptionSpeed)
          .Field("restoreSpeed", &PlayerStaminaModel::restoreSpeed)
          .Property("Stamina", &PlayerStaminaModel::Stamina, &PlayerStaminaModel::SetStamina)
          .Property("FullStamina", &PlayerStaminaModel::FullStamina)
          .Property("RunConsumptionSpeed", &PlayerStaminaModel::RunConsumptionSpeed)
          .Property("RestoreSpeed", &PlayerStaminaModel::RestoreSpeed)
          .Property("IsRuning", &PlayerStaminaModel::IsRuning, &PlayerStaminaModel::SetIsRuning));
}

}  // namespace Keldara::Models
