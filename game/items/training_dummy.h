#pragma once
// A straw target for trying weapons on: it takes every hit as it comes (no armour), counts
// them, and stands up again at full health when knocked down.

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/combat/damage.h"

namespace Keldara {

class TrainingDummy : public engine::Component, public IDamageable {
 public:
  float fullHealth = 100;

  void DoDamage(const DamageInfo& info) override;

  float Health() const { return health; }
  int Hits() const { return hits; }
  float LastDamage() const { return lastDamage; }
  int Knockdowns() const { return knockdowns; }

  engine::Event<float> OnTakeDamage;

 protected:
  void OnCreated() override { health = fullHealth; }

 private:
  float health = 100;
  float lastDamage = 0;
  int hits = 0;
  int knockdowns = 0;
};

}  // namespace Keldara
