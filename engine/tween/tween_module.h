#pragma once
// The tweens of each engine run.

#include "engine/core/module.h"

namespace engine::tween {

Module TweenModule();

}  // namespace engine::tween
