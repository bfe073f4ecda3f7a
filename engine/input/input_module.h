#pragma once
// The named inputs of each engine run.

#include "engine/core/module.h"

namespace engine {

Module InputModule();

}  // namespace engine
