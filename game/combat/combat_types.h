#pragma once
// Registers the combat models, controllers and the player's damage intake.

#include "engine/core/type_registry.h"

namespace Keldara {

void RegisterCombatTypes(engine::TypeRegistry& types);

}  // namespace Keldara
