#pragma once
// A scroll view: a content rect moved inside a viewport by dragging or the wheel, held within
// the viewport's bounds. The viewport clips what it shows (it carries a RectMask).
//
// The normalized position is (0, 0) with the content's bottom-left at the viewport's
// bottom-left and (1, 1) with its top-right at the viewport's top-right, so a vertical list
// starts at y = 1. Content smaller than the viewport on an axis rests at the top (or left).

#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "engine/ui/pointer.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

class ScrollView final : public Widget,
                         public DragStartHandler,
                         public DragHandler,
                         public DragEndHandler,
                         public ScrollHandler {
 public:
  bool horizontal = false;
  bool vertical = true;
  float scrollSensitivity = 40.0F;  // reference units per wheel notch

  RectTransform* Content() const { return content_; }
  void SetContent(RectTransform* content);
  // Null uses the scroll view's own rect. The viewport is given a RectMask when it has none.
  RectTransform* Viewport() const;
  void SetViewport(RectTransform* viewport);

  // From the last layout pass (a pass is run when the content has none).
  glm::vec2 NormalizedPosition();
  void SetNormalizedPosition(const glm::vec2& position);
  bool IsDragging() const { return dragging_; }
  Event<glm::vec2>& OnValueChanged() { return onValueChanged_; }

  void HandleDragStart(const PointerEvent& event) override;
  void HandleDrag(const PointerEvent& event) override;
  void HandleDragEnd(const PointerEvent& event) override;
  void HandleScroll(const PointerEvent& event) override;

 protected:
  void OnCreated() override;
  void OnDisabled() override;

 private:
  friend class Canvas;
  // Keeps the content within the viewport (run by the layout pass on the content's rect).
  void ClampContent(RectTransform& content) const;
  // Moves the content by canvas pixels (y up) and clamps it.
  void MoveBy(const glm::vec2& pixels);
  bool EnsureLaidOut();

  RectTransform* content_ = nullptr;
  RectTransform* viewport_ = nullptr;
  bool dragging_ = false;
  Event<glm::vec2> onValueChanged_;
};

}  // namespace engine::ui
