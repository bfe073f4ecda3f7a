#pragma once
// The item content of content/items for each engine run.

#include "engine/core/module.h"

namespace engine::inventory {

Module InventoryModule();

}  // namespace engine::inventory
