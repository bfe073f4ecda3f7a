#pragma once
// The animator's content type.

#include "engine/core/module.h"

namespace engine::animation {

Module AnimationModule();

}  // namespace engine::animation
