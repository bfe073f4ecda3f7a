#pragma once
// Registers the component types of the inventory subsystem, and the templates and view
// controllers of its views.

#include "engine/core/type_registry.h"

namespace Keldara {

class ViewsRegistry;

void RegisterInventoryTypes(engine::TypeRegistry& types);
void RegisterInventoryViews(ViewsRegistry& views);

}  // namespace Keldara
