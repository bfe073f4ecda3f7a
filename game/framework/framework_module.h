#pragma once
// The game's spine: the model registry, the controllers and views systems, start-up.

#include "engine/core/module.h"

namespace Keldara {

engine::Module FrameworkModule();

}  // namespace Keldara
