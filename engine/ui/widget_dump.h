#pragma once
// A JSON description of a widget tree, for the console's `ui` command and for tests: for
// each object its name, whether it is switched on, its screen rect from a fresh layout pass
// (null when it is not laid out: switched off, or not under a canvas) and the state of its
// widgets (texts, fills, colours as "#RRGGBBAA", values, whether controls are interactable).

#include <nlohmann/json.hpp>

#include "engine/core/object.h"

namespace engine::ui {

nlohmann::json DumpWidgets(GameObject& root);

}  // namespace engine::ui
