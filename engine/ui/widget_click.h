#pragma once
// Clicking a widget by its name path under a view ("Panel/OkButton"), for tests and the
// console. The click is a real one: a press and a release at the centre of the widget's
// visible rect, routed like any other pointer, so a widget that is switched off, covered,
// clipped away or not interactable is not clicked, and the result says why. Dragging one
// widget onto another is as real: a press on the first, moves past the drag threshold and a
// release over the second.

#include <string>
#include <string_view>

#include "engine/core/object.h"

namespace engine::ui {

struct ClickResult {
  bool clicked = false;  // for a drag: the release came over the target's drop handler
  std::string error;     // why the widget was not clicked
  explicit operator bool() const { return clicked; }
};

// `path` is relative to `root`; empty clicks the root itself. The clicked object is the
// nearest click handler at or above the object at the path (a button's label clicks the
// button).
ClickResult ClickWidget(GameObject& root, std::string_view path);
// Drags the widget at `fromPath` under `fromRoot` onto the one at `toPath` under `toRoot`
// (both under the same canvas). The drag goes to the nearest drag handler at or above the
// first; the drop to the nearest drop handler at or above the second.
ClickResult DragWidget(GameObject& fromRoot, std::string_view fromPath, GameObject& toRoot,
                       std::string_view toPath);

}  // namespace engine::ui
