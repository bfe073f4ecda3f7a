/*
 * Scrolls by changing the content's anchored position and its computed placement together, so the
 * new position can be read at once without another layout pass. Drag, wheel and
 * SetNormalizedPosition all end in MoveBy, which clamps through ClampContent and then reports the
 * change. Distances are measured in canvas pixels with y up, while anchoredPosition is in the
 * parent's units, hence the divisions by the parent's scale.
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>

#include "engine/ui/canvas.h"

namespace engine::ui {

namespace {
struct Box {
  glm::vec2 min;
  glm::vec2 max;
  glm::vec2 Size() const { return max - min; }
};

// Sorts the corners on each axis, so that Size() is not negative even when a placement yields them
// swapped.
template <typename P>
Box BoxOf(const P& placement) {
  const glm::vec2 a = placement.PixelMin();
  const glm::vec2 b = placement.PixelMax();
  return {glm::min(a, b), glm::max(a, b)};
}
}  // namespace

void ScrollView::SetContent(RectTransform* content) {
  // The old content is released only while this view still owns it; another view may have claimed
  // it since.
  if (content_ && content_->scrollOwner_.Get() == this) content_->scrollOwner_.Reset();
  content_ = content;
  if (content_) content_->scrollOwner_ = Handle<ScrollView>();
}

RectTransform* ScrollView::Viewport() const {
  return viewport_ ? viewport_ : &GetRect();
}

void ScrollView::SetViewport(RectTransform* viewport) {
  viewport_ = viewport;
  if (viewport_ && !viewport_->Object().GetComponent<RectMask>()) {
    viewport_->Object().AddComponent<RectMask>();
  }
}

void ScrollView::OnCreated() {
  Widget::OnCreated();
  GameObject& object = Viewport()->Object();
  // With no viewport set, the mask lands on the scroll view's own object.
  if (!object.GetComponent<RectMask>()) object.AddComponent<RectMask>();
}

void ScrollView::OnDisabled() {
  // Dropped here without waiting for HandleDragEnd, so a view disabled in mid-drag stops reporting
  // a drag.
  dragging_ = false;
}

bool ScrollView::EnsureLaidOut() {
  if (!content_) return false;
  if (!content_->IsLaidOut() || !Viewport()->IsLaidOut()) {
    if (Canvas* canvas = Object().GetComponentInParent<Canvas>()) canvas->Layout();
  }
  return content_->IsLaidOut() && Viewport()->IsLaidOut();
}

// For a viewport from 0 to 100 and content from 10 to 310, the low edge leaves a gap, so d is -10
// and the content ends up from 0 to 300.
void ScrollView::ClampContent(RectTransform& content) const {
  const RectTransform* viewport = Viewport();
  if (!viewport->IsLaidOut()) return;
  const Box v = BoxOf(viewport->placement_);
  const Box c = BoxOf(content.placement_);
  glm::vec2 d{0.0F};
  for (int axis = 0; axis < 2; ++axis) {
    if (!(axis == 0 ? horizontal : vertical)) continue;
    if (c.Size()[axis] <= v.Size()[axis]) {
      // Too small to scroll: rest at the left, or at the top.
      d[axis] = axis == 0 ? v.min.x - c.min.x : v.max.y - c.max.y;
    } else if (c.min[axis] > v.min[axis]) {
      d[axis] = v.min[axis] - c.min[axis];
    } else if (c.max[axis] < v.max[axis]) {
      d[axis] = v.max[axis] - c.max[axis];
    }
  }
  if (d == glm::vec2(0.0F)) return;
  const glm::vec2 scale = content.parent_.scale;
  for (int axis = 0; axis < 2; ++axis) {
    if (scale[axis] != 0) content.anchoredPosition[axis] += d[axis] / scale[axis];
  }
  content.placement_.offset += d;
}

glm::vec2 ScrollView::NormalizedPosition() {
  if (!EnsureLaidOut()) return {0.0F, 1.0F};
  const Box v = BoxOf(Viewport()->placement_);
  const Box c = BoxOf(content_->placement_);
  // With 200 pixels hidden and the content starting 50 below the viewport's bottom, y is 50 / 200
  // = 0.25. An axis with nothing hidden reports its resting end, which also avoids dividing by
  // zero.
  const glm::vec2 hidden = c.Size() - v.Size();
  return {hidden.x > 0 ? std::clamp((v.min.x - c.min.x) / hidden.x, 0.0F, 1.0F) : 0.0F,
          hidden.y > 0 ? std::clamp((v.min.y - c.min.y) / hidden.y, 0.0F, 1.0F) : 1.0F};
}

void ScrollView::SetNormalizedPosition(const glm::vec2& position) {
  if (!EnsureLaidOut()) return;
  const Box v = BoxOf(Viewport()->placement_);
  const Box c = BoxOf(content_->placement_);
  const glm::vec2 hidden = glm::max(c.Size() - v.Size(), glm::vec2(0.0F));
  const glm::vec2 n = glm::clamp(position, glm::vec2(0.0F), glm::vec2(1.0F));
  // The reverse of NormalizedPosition: the wanted minimum edge less the present one is the
  // distance to move. MoveBy ignores it on an axis that is switched off.
  MoveBy(v.min - n * hidden - c.min);
}

void ScrollView::MoveBy(const glm::vec2& pixels) {
  if (!EnsureLaidOut()) return;
  const glm::vec2 d{horizontal ? pixels.x : 0.0F, vertical ? pixels.y : 0.0F};
  const glm::vec2 before = NormalizedPosition();
  const glm::vec2 scale = content_->parent_.scale;
  for (int axis = 0; axis < 2; ++axis) {
    if (scale[axis] != 0) content_->anchoredPosition[axis] += d[axis] / scale[axis];
  }
  content_->placement_.offset += d;
  ClampContent(*content_);
  const glm::vec2 after = NormalizedPosition();
  // Comparing normalized positions means that a move undone by the clamp, or one of content that
  // fits, raises no event.
  if (after != before) onValueChanged_.Invoke(after);
}

void ScrollView::HandleDragStart(const PointerEvent& /*event*/) {
  dragging_ = true;
}

void ScrollView::HandleDrag(const PointerEvent& event) {
  MoveBy({event.delta.x, -event.delta.y});  // screen y grows downwards
}

void ScrollView::HandleDragEnd(const PointerEvent& /*event*/) {
  dragging_ = false;
}

void ScrollView::HandleScroll(const PointerEvent& event) {
  if (!EnsureLaidOut()) return;
  glm::vec2 notches = event.scrollDelta;
  // A plain wheel pans a horizontal-only view, away from the user towards its start.
  if (!vertical && horizontal && notches.x == 0) notches.x = -notches.y;
  // Away from the user shows what lies above (the content moves down); x > 0 shows what lies
  // to the right (the content moves left).
  const glm::vec2 pixels = content_->parent_.scale * scrollSensitivity;
  // At scale 2 and sensitivity 40, one notch away from the user is -80 pixels in y, which MoveBy
  // turns into -40 units.
  MoveBy({-notches.x * pixels.x, -notches.y * pixels.y});
}

}  // namespace engine::ui
