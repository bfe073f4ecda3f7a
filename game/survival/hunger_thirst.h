#pragma once
// Food and water drain on the fixed physics step; while either is empty the player loses a
// share of maximum health at a fixed interval.

#include "engine/core/type_registry.h"
#include "game/framework/controllers.h"

namespace Keldara {

namespace Models {
class PlayerFoodModel;
class PlayerWaterModel;

class HungerThirstDamageModel : public engine::Component {
 public:
  float relativeHealthDamage = 0.05F;
  float damageTimeStep = 2;

  float RelativeHealthDamage() const { return relativeHealthDamage; }
  float DamageTimeStep() const { return damageTimeStep; }
};
}  // namespace Models

namespace Controllers {

// Shared by hunger and thirst: every physics step adds the step to `timer`; past the stat's
// interval the stat loses its reduce value and the timer restarts.
template <typename Model>
class StatDrainController : public ControllerBase {
 public:
  StatDrainController() { ReceiveSteps(engine::kPhysicsStep); }
  float Timer() const { return static_cast<float>(timer); }

 protected:
  void OnPhysicsStep() override;
  virtual Model* GetModel() const = 0;

 private:
  // Accumulated in double: summing the 0.02 s step in float drifts past 15 s one step early.
  double timer = 0;
};

class PlayerHungerController final : public StatDrainController<Models::PlayerFoodModel> {
 protected:
  Models::PlayerFoodModel* GetModel() const override;
};

class PlayerThirstController final : public StatDrainController<Models::PlayerWaterModel> {
 protected:
  Models::PlayerWaterModel* GetModel() const override;
};

class HungerThirstDamageController : public ControllerBase {
 public:
  HungerThirstDamageController() { ReceiveSteps(engine::kPhysicsStep); }
  float Timer() const { return static_cast<float>(timer); }

 protected:
  void OnPhysicsStep() override;

 private:
  double timer = 0;
};

}  // namespace Controllers

void RegisterHungerThirstTypes(engine::TypeRegistry& types);

}  // namespace Keldara
