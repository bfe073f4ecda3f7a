#pragma once
// The economy's content types and views.

#include "engine/core/type_registry.h"
#include "game/framework/models_holder.h"
#include "game/framework/views.h"

namespace Keldara {

void RegisterEconomyHolderFields(ModelsHolderFields& holder);
void RegisterEconomyTypes(engine::TypeRegistry& types);
void RegisterEconomyViews(ViewsRegistry& registry);

}  // namespace Keldara
