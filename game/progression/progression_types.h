#pragma once
// Registers the leveling model and its controller.

#include "engine/core/type_registry.h"

namespace Keldara {

void RegisterProgressionTypes(engine::TypeRegistry& types);

}  // namespace Keldara
