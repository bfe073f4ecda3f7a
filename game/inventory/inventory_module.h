#pragma once
// The player's inventory, item actions, the quantity picker, consumables.

#include "engine/core/module.h"

namespace Keldara {

engine::Module InventoryModule();

}  // namespace Keldara
