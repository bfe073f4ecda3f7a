#pragma once
// Registers every component type of the game (and the engine parts it uses) with the type
// registry that the scene loader and the console share.

#include "engine/core/type_registry.h"

namespace Keldara {

void RegisterGameTypes(engine::TypeRegistry& types);

}  // namespace Keldara
