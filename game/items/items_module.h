#pragma once
// The items in use: the first-person items, their projectiles, the hands following the
// equipped weapon, equipment wear, and the console's item-use commands.

#include "engine/core/module.h"
#include "engine/core/type_registry.h"

namespace Keldara {

engine::Module ItemsModule();
void RegisterItemsTypes(engine::TypeRegistry& types);

}  // namespace Keldara
