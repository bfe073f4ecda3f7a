#pragma once
// The interface model's parts that content places: the canvas, its pointer input and the
// safe-area layer.

#include "engine/core/module.h"

namespace engine::ui {

Module UiModule();

}  // namespace engine::ui
