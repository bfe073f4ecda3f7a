#pragma once
// The player's five vital stats. Each model keeps the current value, computes its maximum
// from a base and two bonuses (equipment and talents), clamps every write into
// [0, maximum] and raises OnChanged. The models never change by themselves.
//
// Non-finite writes (NaN, infinity) are refused with a warning and leave the old value: a
// NaN health would never die and an infinite one would be saved as null. A negative maximum
// counts as 0.

#include <nlohmann/json.hpp>

#include <string>

#include "engine/core/type_registry.h"
#include "engine/save/saved_component.h"
#include "game/framework/health.h"

namespace Keldara::Models {

// Into [0, maximum]: a negative or NaN maximum counts as 0, an infinite one as the largest
// float, and a NaN value gives 0.
float ClampStat(float value, float maximum);
// A restored value: values above the maximum are kept (a bonus may not be applied yet), a
// negative or non-finite one is brought into [0, maximum] (NaN gives the maximum, the value
// of a new game).
float RestoredStat(float value, float maximum);
// Warns that `model` refused the non-finite `value` for `what`; true when `value` is finite.
bool AcceptFinite(const engine::SavedComponent& model, const char* what, float value);

// The shared rules of a stat whose record holds one value. `Record` is the persisted
// record; `Field` its member.
template <typename Record, float Record::*Field>
class StatModel : public engine::SavedComponentOf<Record> {
 public:
  float Value() const { return this->data_.*Field; }
  // Never below 0: a negative base or bonus cannot make stats negative.
  float Maximum() const {
    const float sum = BaseMaximum() + equipmentBonus + playerAttributesBonus;
    return sum > 0 ? sum : 0.0F;  // NaN gives 0 too
  }

  // Equal writes do nothing; any other write is clamped and raises OnChanged, even when the
  // clamped value is what was stored.
  void SetValue(float v) {
    if (!AcceptFinite(*this, "value", v) || v == this->data_.*Field) return;
    this->data_.*Field = ClampStat(v, Maximum());
    onChanged.Invoke();
  }

  float EquipmentBonus() const { return equipmentBonus; }
  float PlayerAttributesBonus() const { return playerAttributesBonus; }
  void SetEquipmentBonus(float b) { SetBonus(equipmentBonus, b); }
  void SetPlayerAttributesBonus(float b) { SetBonus(playerAttributesBonus, b); }

  bool IsFull() const { return Value() == Maximum(); }
  bool IsZero() const { return Value() == 0; }

  engine::Event<>& OnChanged() { return onChanged; }

 protected:
  virtual float BaseMaximum() const = 0;
  // The value write of this stat (health has rules of its own).
  virtual void WriteValue(float v) { SetValue(v); }
  void OnDataApplied() override {
    float& value = this->data_.*Field;
    const float restored = RestoredStat(value, Maximum());
    if (!(restored == value)) {
      this->GetEngine().GetLog().Warning("Saved record \"" + this->Key() + "\": the value " +
                                         std::to_string(value) + " was brought to " +
                                         std::to_string(restored));
      value = restored;
    }
    onChanged.Invoke();
  }
  engine::Event<> onChanged;

 private:
  void SetBonus(float& bonus, float b) {
    if (!AcceptFinite(*this, "bonus", b) || b == bonus) return;
    const float old = bonus;
    bonus = b;
    if (b < old && Value() > Maximum()) WriteValue(Maximum());
    onChanged.Invoke();
  }

  float equipmentBonus = 0;
  float playerAttributesBonus = 0;
};

struct HealthData {
  float health = 100;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(HealthData, health)
};
struct FoodData {
  float food = 100;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(FoodData, food)
};
struct WaterData {
  float water = 100;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(WaterData, water)
};
struct ManaData {
  float mana = 100;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(ManaData, mana)
};
struct StaminaData {
  float stamina = 100;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(StaminaData, stamina)
};

class PlayerHealthModel : public StatModel<HealthData, &HealthData::health>, public IHealth {
 public:
  float fullHealth = 100;

  engine::Event<>& OnChanged() override { return onChanged; }
  engine::Event<>& OnDeath() override { return onDeath; }
  float Health() const override { return Value(); }
  // Clamps; raises OnChanged when the stored value changed, then OnDeath when it crossed
  // from above 0 to exactly 0.
  void SetHealth(float v) override;
  float FullHealth() const override { return Maximum(); }
  bool IsFull() const override { return StatModel::IsFull(); }
  bool IsEmpty() const override { return IsZero(); }
  void ResetHealth() override { SetHealth(FullHealth()); }

 protected:
  float BaseMaximum() const override { return fullHealth; }
  void WriteValue(float v) override { SetHealth(v); }

 private:
  engine::Event<> onDeath;
};

class PlayerFoodModel : public StatModel<FoodData, &FoodData::food> {
 public:
  float fullFood = 100;
  float reduceTimeStep = 15;
  float reduceValue = 1;

  float Food() const { return Value(); }
  void SetFood(float v) { SetValue(v); }
  float FullFood() const { return Maximum(); }
  void ResetFood() { SetFood(FullFood()); }
  float ReduceTimeStep() const { return reduceTimeStep; }
  float ReduceValue() const { return reduceValue; }

 protected:
  float BaseMaximum() const override { return fullFood; }
};

class PlayerWaterModel : public StatModel<WaterData, &WaterData::water> {
 public:
  float fullWater = 100;
  float reduceTimeStep = 15;
  float reduceValue = 1;

  float Water() const { return Value(); }
  void SetWater(float v) { SetValue(v); }
  float FullWater() const { return Maximum(); }
  void ResetWater() { SetWater(FullWater()); }
  float ReduceTimeStep() const { return reduceTimeStep; }
  float ReduceValue() const { return reduceValue; }

 protected:
  float BaseMaximum() const override { return fullWater; }
};

class PlayerManaModel : public StatModel<ManaData, &ManaData::mana> {
 public:
  float fullMana = 100;

  float Mana() const { return Value(); }
  void SetMana(float v) { SetValue(v); }
  float FullMana() const { return Maximum(); }

 protected:
  float BaseMaximum() const override { return fullMana; }
};

class PlayerStaminaModel : public StatModel<StaminaData, &StaminaData::stamina> {
 public:
  float fullStamina = 100;
  float runConsumptionSpeed = 50;
  float restoreSpeed = 10;

  float Stamina() const { return Value(); }
  void SetStamina(float v) { SetValue(v); }
  float FullStamina() const { return Maximum(); }
  float RunConsumptionSpeed() const { return runConsumptionSpeed; }
  float RestoreSpeed() const { return restoreSpeed; }

  bool IsRuning() const { return isRuning; }
  void SetIsRuning(bool r) {
    if (r == isRuning) return;
    isRuning = r;
    OnIsRuningChanged.Invoke();
  }
  engine::Event<> OnIsRuningChanged;

 protected:
  float BaseMaximum() const override { return fullStamina; }

 private:
  bool isRuning = false;
};

void RegisterVitalStatsTypes(engine::TypeRegistry& types);

}  // namespace Keldara::Models
