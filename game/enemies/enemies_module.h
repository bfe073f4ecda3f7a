#pragma once
// The enemies' module: bodies, targets and groups, attacks, status effects, the tree tasks
// and the console commands.

#include "engine/core/module.h"

namespace Keldara {

engine::Module EnemiesModule();

}  // namespace Keldara
