#pragma once
// Loot tables, aiming, outlines and interaction cursors.

#include "engine/core/module.h"

namespace Keldara {

engine::Module WorldModule();

}  // namespace Keldara
