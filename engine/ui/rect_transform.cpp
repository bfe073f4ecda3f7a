/*
 * Computes where a rect lies inside its parent and converts the result between canvas pixels with
 * y up and screen pixels with y down. RectLayout's builders produce anchor values, Place turns
 * them into a Placement, and the getters read the stored placement_ through canvas_. Widgets enter
 * themselves in the typed slots of their object's rect when created and leave them when destroyed,
 * so the raw pointers there do not outlive them.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/layout.h"

namespace engine::ui {

namespace {
// Fractions of the parent's size with y up, so the top edge is 1. The default serves Center;
// stretched presets never get here because At tries StretchAnchors first.
glm::vec2 AnchorPoint(Anchor anchor) {
  switch (anchor) {
    case Anchor::TopLeft:
      return {0.0F, 1.0F};
    case Anchor::Top:
      return {0.5F, 1.0F};
    case Anchor::TopRight:
      return {1.0F, 1.0F};
    case Anchor::Left:
      return {0.0F, 0.5F};
    case Anchor::Right:
      return {1.0F, 0.5F};
    case Anchor::BottomLeft:
      return {0.0F, 0.0F};
    case Anchor::Bottom:
      return {0.5F, 0.0F};
    case Anchor::BottomRight:
      return {1.0F, 0.0F};
    default:
      return {0.5F, 0.5F};
  }
}

// Stretched presets: their minimum and maximum anchors.
bool StretchAnchors(Anchor anchor, glm::vec2& min, glm::vec2& max) {
  switch (anchor) {
    case Anchor::StretchTop:
      min = {0.0F, 1.0F}, max = {1.0F, 1.0F};
      return true;
    case Anchor::StretchMiddle:
      min = {0.0F, 0.5F}, max = {1.0F, 0.5F};
      return true;
    case Anchor::StretchBottom:
      min = {0.0F, 0.0F}, max = {1.0F, 0.0F};
      return true;
    case Anchor::StretchLeft:
      min = {0.0F, 0.0F}, max = {0.0F, 1.0F};
      return true;
    case Anchor::StretchCenter:
      min = {0.5F, 0.0F}, max = {0.5F, 1.0F};
      return true;
    case Anchor::StretchRight:
      min = {1.0F, 0.0F}, max = {1.0F, 1.0F};
      return true;
    case Anchor::Stretch:
      min = {0.0F, 0.0F}, max = {1.0F, 1.0F};
      return true;
    default:
      // min and max are left unwritten, which tells At to use a single anchor point.
      return false;
  }
}
}  // namespace

// Rects that do not meet give zero size, never a negative one. For x ranges 0 to 10 and 20 to 30,
// min is 20 and max is raised from 10 to 20, so the width is 0 and Empty is true.
Rect Rect::Intersect(const Rect& other) const {
  const glm::vec2 min = glm::max(Min(), other.Min());
  const glm::vec2 max = glm::max(min, glm::min(Max(), other.Max()));
  return FromMinMax(min, max);
}

RectLayout RectLayout::At(Anchor anchor, const glm::vec2& position, const glm::vec2& size) {
  RectLayout layout;
  if (!StretchAnchors(anchor, layout.anchorMin, layout.anchorMax)) {
    layout.anchorMin = layout.anchorMax = AnchorPoint(anchor);
  }
  // The midpoint of the anchors keeps a preset inside its parent: TopRight gets pivot (1, 1), so
  // the rect hangs inwards from the corner and position (-10, -10) leaves a gap of 10.
  layout.pivot = (layout.anchorMin + layout.anchorMax) * 0.5F;
  layout.anchoredPosition = position;
  layout.sizeDelta = size;
  return layout;
}

// Margins become a centre shift and a size change. With left 10, right 30 and a parent 200 wide,
// the width is 200 - 40 = 160 and the centre moves by -10 to 90, so the rect spans 10 to 170.
RectLayout RectLayout::Fill(float left, float top, float right, float bottom) {
  return {{0.0F, 0.0F},
          {1.0F, 1.0F},
          {0.5F, 0.5F},
          {(left - right) * 0.5F, (bottom - top) * 0.5F},
          {-(left + right), -(top + bottom)}};
}

// Leaves scale and relativeToCanvas alone, and does not recompute the placement.
void RectTransform::Set(const RectLayout& layout) {
  anchorMin = layout.anchorMin;
  anchorMax = layout.anchorMax;
  pivot = layout.pivot;
  anchoredPosition = layout.anchoredPosition;
  sizeDelta = layout.sizeDelta;
}

RectLayout RectTransform::GetLayout() const {
  return {anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta};
}

// A rect that the latest pass skipped keeps its old pass number and reports false, while
// ScreenRect still returns the older placement.
bool RectTransform::IsLaidOut() const {
  const Canvas* canvas = canvas_.Get();
  return canvas && pass_ == canvas->Pass();
}

Rect RectTransform::ScreenRect() const {
  const Canvas* canvas = canvas_.Get();
  if (!canvas) return {};
  return canvas->ToScreen(placement_.PixelMin(), placement_.PixelMax());
}

Rect RectTransform::VisibleRect() const {
  const Canvas* canvas = canvas_.Get();
  if (!canvas) return {};
  // The clip box is in y-up pixels and must be converted before it is intersected. Without a mask
  // the screen itself is the limit.
  const Rect clip = clipped_ ? canvas->ToScreen(clipMin_, clipMax_)
                             : Rect{0, 0, canvas->ScreenSize().x, canvas->ScreenSize().y};
  return ScreenRect().Intersect(clip);
}

glm::vec2 RectTransform::Size() const {
  return placement_.localMax - placement_.localMin;
}

glm::vec2 RectTransform::PixelScale() const {
  return placement_.scale;
}

// The local origin is the pivot, so offset is already its position; only y needs flipping.
glm::vec2 RectTransform::ScreenPivot() const {
  const Canvas* canvas = canvas_.Get();
  if (!canvas) return {};
  return {placement_.offset.x, canvas->ScreenSize().y - placement_.offset.y};
}

void RectTransform::SetScreenPivot(const glm::vec2& screen) {
  const Canvas* canvas = canvas_.Get();
  if (!canvas) return;
  const glm::vec2 target{screen.x, canvas->ScreenSize().y - screen.y};
  const glm::vec2 d = target - placement_.offset;
  for (int axis = 0; axis < 2; ++axis) {
    // Pixels become parent units: 30 pixels under a parent scale of 2 change the position by 15.
    // An axis with scale 0 cannot be divided and keeps its position.
    if (parent_.scale[axis] != 0) anchoredPosition[axis] += d[axis] / parent_.scale[axis];
  }
  // Updated at once so that a second call before the next layout measures from the new point and
  // does not add the same movement twice.
  placement_.offset = target;
}

// Example on one axis: the parent has offset 300, scale 2 and local range -100 to 100; the child
// has anchors and pivot 1, position -10 and size 50. Its pivot is at 90, so offset is 480 and it
// covers pixels 380 to 480, 20 short of the parent's edge at 500.
RectTransform::Placement RectTransform::Place(const Placement& parent) const {
  const glm::vec2 parentSize = parent.localMax - parent.localMin;
  const glm::vec2 min = parent.localMin + anchorMin * parentSize;
  const glm::vec2 max = parent.localMin + anchorMax * parentSize;
  const glm::vec2 size = max - min + sizeDelta;
  const glm::vec2 pivotAt = min + (max - min) * pivot + anchoredPosition;
  Placement out;
  // Uses the parent's scale only, so the child's own scale grows it about its pivot without moving
  // that.
  out.offset = parent.offset + parent.scale * pivotAt;
  out.scale = parent.scale * scale;
  out.localMin = -pivot * size;
  out.localMax = (1.0F - pivot) * size;
  return out;
}

void RectTransform::OnCreated() {
  if (Object().GetComponent<RectTransform>() != this) {
    GetEngine().GetLog().Error("\"" + Object().Path() +
                               "\" has more than one RectTransform; only the first is used");
  }
}

void RectTransform::Attach(Widget& widget) {
  // The slot's own type decides what is cast to, and a filled slot is kept, so the first widget of
  // a kind wins.
  auto take = [&widget](auto*& slot) {
    using T = std::remove_pointer_t<std::remove_reference_t<decltype(slot)>>;
    if (auto* w = dynamic_cast<T*>(&widget); w && !slot) slot = w;
  };
  take(image_);
  take(text_);
  take(group_);
  take(mask_);
  take(grid_);
  take(fitter_);
  take(safeArea_);
  take(onTop_);
  take(selectable_);
}

void RectTransform::Detach(const Widget& widget) {
  auto drop = [&widget](auto*& slot) {
    // Compares addresses as Widget pointers, so a widget that was never put in a slot clears
    // nothing.
    if (slot && static_cast<const Widget*>(slot) == &widget) slot = nullptr;
  };
  drop(image_);
  drop(text_);
  drop(group_);
  drop(mask_);
  drop(grid_);
  drop(fitter_);
  drop(safeArea_);
  drop(onTop_);
  drop(selectable_);
}

RectTransform& RectOf(GameObject& object) {
  if (auto* rect = object.GetComponent<RectTransform>()) return *rect;
  return *object.AddComponent<RectTransform>();
}

RectTransform& Widget::GetRect() const {
  if (RectTransform* rect = rect_.Get()) return *rect;
  // Covers calls made before OnCreated has stored the rect, or after that rect is gone.
  return RectOf(Object());
}

// An override in a derived widget must call this, or the rect's slots will not know the widget.
void Widget::OnCreated() {
  RectTransform& rect = RectOf(Object());
  rect_ = rect.Handle<RectTransform>();
  rect.Attach(*this);
}

void Widget::OnDestroyed() {
  // The rect may have been destroyed first, and then there is no slot to clear.
  if (RectTransform* rect = rect_.Get()) rect->Detach(*this);
}

}  // namespace engine::ui
