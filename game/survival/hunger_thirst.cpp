/*
 * Runs three timers on the physics step: two drain food and water, the third takes health while
 * either is at zero. They meet only through the models in the holder, as the damage controller
 * reads the stats that the drains lower. A controller whose models are missing skips the step and
 * its timer stands still.
 */
#include "game/survival/hunger_thirst.h"

#include "engine/core/engine.h"
#include "game/framework/models_holder.h"
#include "game/survival/vital_stats.h"

namespace Keldara::Controllers {

namespace {
// The overloads let the shared template call one name although the two models' setters differ.
void Drain(Models::PlayerFoodModel& m) {
  m.SetFood(m.Food() - m.ReduceValue());
}
void Drain(Models::PlayerWaterModel& m) {
  m.SetWater(m.Water() - m.ReduceValue());
}
}  // namespace

template <typename Model>
void StatDrainController<Model>::OnPhysicsStep() {
  Model* model = GetModel();
  if (!model) return;
  timer += GetTime().fixedDeltaTime;
  // The test is strict and the excess is dropped. With a step of 0.25 and an interval of 1, the
  // fourth step reaches 1 without draining; the fifth drains at 1.25 and the timer restarts from
  // 0.
  if (timer > model->ReduceTimeStep()) {
    Drain(*model);
    timer = 0;
  }
}

Models::PlayerFoodModel* PlayerHungerController::GetModel() const {
  return ModelsHolder::Get(&ModelsHolder::playerFoodModel);
}

Models::PlayerWaterModel* PlayerThirstController::GetModel() const {
  return ModelsHolder::Get(&ModelsHolder::playerWaterModel);
}

// The template's body is in this source file, so these lines generate it for other files to link
// to. A further stat needs its own Drain overload and a line here.
template class StatDrainController<Models::PlayerFoodModel>;
template class StatDrainController<Models::PlayerWaterModel>;

void HungerThirstDamageController::OnPhysicsStep() {
  const ModelsHolder* holder = ModelsHolder::Instance();
  if (!holder) return;
  Models::PlayerFoodModel* food = holder->playerFoodModel;
  Models::PlayerWaterModel* water = holder->playerWaterModel;
  Models::PlayerHealthModel* health = holder->playerHealthModel;
  const Models::HungerThirstDamageModel* rates = holder->hungerThirstDamageModel;
  if (!food || !water || !health || !rates) return;
  // Both stats at zero cost no more than one. While neither is, the timer keeps its value, so the
  // next shortage continues from there.
  if (!food->IsZero() && !water->IsZero()) return;
  timer += GetTime().fixedDeltaTime;
  if (timer > rates->DamageTimeStep()) {
    // The share is of full health, not of what is left: 0.05 of 100 takes 5 each time. SetHealth
    // stops at 0 and raises the death event.
    health->SetHealth(health->Health() - health->FullHealth() * rates->RelativeHealthDamage());
    timer = 0;
  }
}

}  // namespace Keldara::Controllers

namespace Keldara {

void RegisterHungerThirstTypes(engine::TypeRegistry& types) {
  types.Register<Models::HungerThirstDamageModel>("HungerThirstDamageModel")
      .Field("relativeHealthDamage", &Models::HungerThirstDamageModel::relativeHealthDamage)
      .Field("damageTimeStep", &Models::HungerThirstDamageModel::damageTimeStep)
      .Property("RelativeHealthDamage", &Models::HungerThirstDamageModel::RelativeHealthDamage)
      .Property("DamageTimeStep", &Models::HungerThirstDamageModel::DamageTimeStep);
  types.Register<Controllers::PlayerHungerController>("PlayerHungerController")
      .Property("timer", &Controllers::PlayerHungerController::Timer);
  types.Register<Controllers::PlayerThirstController>("PlayerThirstController")
      .Property("timer", &Controllers::PlayerThirstController::Timer);
  types.Register<Controllers::HungerThirstDamageController>("HungerThirstDamageController")
      .Property("timer", &Controllers::HungerThirstDamageController::Timer);
}

}  // namespace Keldara
