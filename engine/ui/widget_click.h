#pragma once
// Clicking a widget by its name path under a view ("Panel/OkButton"), for tests and the
// console. The click is a real one: a press and a release at the centre of the widget's
// visible rect, routed like any other pointer, so a widget that is switched off, covered,
// clipped away or not interactable is not clicked, and the result says why.

#include <string>
#include <string_view>

#include "engine/core/object.h"

namespace engine::ui {

struct ClickResult {
  bool clicked = false;
  std::string error;  // why the widget was not clicked
  explicit operator bool() const { return clicked; }
};

// `path` is relative to `root`; empty clicks the root itself. The clicked object is the
// nearest click handler at or above the object at the path (a button's label clicks the
// button).
ClickResult ClickWidget(GameObject& root, std::string_view path);

}  // namespace engine::ui
