#pragma once
// Registers the leveling model and its controller.

#include "engine/core/type_registry.h"
#include "game/framework/views.h"

namespace Keldara {

void RegisterProgressionTypes(engine::TypeRegistry& types);
// The experience view's template and controller.
void RegisterProgressionViews(ViewsRegistry& registry);

}  // namespace Keldara
