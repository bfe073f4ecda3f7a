#pragma once
// The physics world of each engine run.

#include "engine/core/module.h"

namespace engine::physics {

Module PhysicsModule();

}  // namespace engine::physics
