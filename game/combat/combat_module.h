#pragma once
// Damage, armour, the player's attack calculation and damage intake.

#include "engine/core/module.h"

namespace Keldara {

engine::Module CombatModule();

}  // namespace Keldara
