#pragma once
// Rectangles of the user interface and the components that live on them.
//
// Two spaces meet here. Layout is written in reference units of the canvas with y growing
// upwards: anchors (0, 0) are the parent's bottom-left corner and an anchored position of
// (0, 50) moves a rect up. Results and pointer positions are screen pixels with y growing
// downwards from the top-left corner, the convention of mouse, touch and the client's
// drawing (`Rect`).
//
// A rect's size is (anchorMax - anchorMin) x parent size + sizeDelta; its pivot sits at the
// point between its anchors given by the pivot, plus the anchored position. Scale scales the
// rect and its children about the pivot. Sibling order is draw order: later siblings are
// drawn over earlier ones. The canvas computes every rect in its layout pass; the results
// below describe the last pass.

#include <glm/glm.hpp>

#include <cstdint>

#include "engine/core/object.h"

namespace engine::ui {

class Canvas;
class CanvasGroup;
class ContentSizeFitter;
class DrawOnTop;
class GridLayout;
class Image;
class RectMask;
class SafeArea;
class ScrollView;
class Selectable;
class Text;
class Widget;

// A rectangle in screen pixels, y down.
struct Rect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  glm::vec2 Min() const { return {x, y}; }
  glm::vec2 Max() const { return {x + width, y + height}; }
  glm::vec2 Center() const { return {x + width * 0.5F, y + height * 0.5F}; }
  glm::vec2 Size() const { return {width, height}; }
  bool Empty() const { return width <= 0 || height <= 0; }
  bool Contains(const glm::vec2& p) const {
    return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
  }
  Rect Intersect(const Rect& other) const;
  static Rect FromMinMax(const glm::vec2& min, const glm::vec2& max) {
    return {min.x, min.y, max.x - min.x, max.y - min.y};
  }
  bool operator==(const Rect&) const = default;
};

// Anchor presets: a corner, an edge's middle or the centre, or stretched along an edge, the
// middle line, or both axes.
enum class Anchor : std::uint8_t {
  TopLeft,
  Top,
  TopRight,
  Left,
  Center,
  Right,
  BottomLeft,
  Bottom,
  BottomRight,
  StretchTop,     // across the top edge
  StretchMiddle,  // across the middle, horizontally
  StretchBottom,
  StretchLeft,    // down the left edge
  StretchCenter,  // down the middle, vertically
  StretchRight,
  Stretch,  // both axes
};

// Where a rect sits in its parent, in reference units.
struct RectLayout {
  glm::vec2 anchorMin{0.5F};
  glm::vec2 anchorMax{0.5F};
  glm::vec2 pivot{0.5F};
  glm::vec2 anchoredPosition{0.0F};
  glm::vec2 sizeDelta{100.0F};

  // The pivot sits on the anchor; on a stretched axis `size` is added to the parent's extent
  // (0 fills it, -20 leaves 10 on each side).
  static RectLayout At(Anchor anchor, const glm::vec2& position, const glm::vec2& size);
  // Fills the parent, keeping the given distances from its edges.
  static RectLayout Fill(float left = 0, float top = 0, float right = 0, float bottom = 0);
};

class RectTransform final : public Component {
 public:
  glm::vec2 anchorMin{0.5F};
  glm::vec2 anchorMax{0.5F};
  glm::vec2 pivot{0.5F};
  glm::vec2 anchoredPosition{0.0F};
  glm::vec2 sizeDelta{100.0F};
  glm::vec2 scale{1.0F};
  // Anchors refer to the whole canvas rather than the parent (full-screen blockers).
  bool relativeToCanvas = false;

  void Set(const RectLayout& layout);
  RectLayout GetLayout() const;

  // Results of the last layout pass of its canvas.
  bool IsLaidOut() const;
  Rect ScreenRect() const;
  // The part of the rect left visible by the clipping of masks above it.
  Rect VisibleRect() const;
  glm::vec2 Size() const;        // reference units
  glm::vec2 PixelScale() const;  // screen pixels per reference unit, scales included
  glm::vec2 ScreenPivot() const;
  // Moves the anchored position so that the pivot lands on a screen point.
  void SetScreenPivot(const glm::vec2& screen);
  Canvas* LaidOutBy() const { return IsLaidOut() ? canvas_.Get() : nullptr; }

  // Widgets on this object (the first of each kind).
  Image* GetImage() const { return image_; }
  Text* GetText() const { return text_; }
  CanvasGroup* GetGroup() const { return group_; }
  Selectable* GetSelectable() const { return selectable_; }

 protected:
  void OnCreated() override;

 private:
  friend class Canvas;
  friend class Widget;
  friend class ScrollView;

  // Local coordinates (units, y up, origin at the pivot) map to canvas pixels (y up, origin
  // at the screen's bottom-left) as offset + scale * local.
  struct Placement {
    glm::vec2 offset{0.0F};
    glm::vec2 scale{1.0F};
    glm::vec2 localMin{0.0F};
    glm::vec2 localMax{0.0F};
    glm::vec2 PixelMin() const { return offset + scale * localMin; }
    glm::vec2 PixelMax() const { return offset + scale * localMax; }
  };

  void Attach(Widget& widget);
  void Detach(const Widget& widget);
  // Where this rect lies in a parent placed as given.
  Placement Place(const Placement& parent) const;

  Placement placement_;
  Placement parent_;  // what the rect was placed in
  bool clipped_ = false;
  glm::vec2 clipMin_{0.0F};  // canvas pixels, y up
  glm::vec2 clipMax_{0.0F};
  Ref<Canvas> canvas_;
  std::uint64_t pass_ = 0;

  Image* image_ = nullptr;
  Text* text_ = nullptr;
  CanvasGroup* group_ = nullptr;
  RectMask* mask_ = nullptr;
  GridLayout* grid_ = nullptr;
  ContentSizeFitter* fitter_ = nullptr;
  SafeArea* safeArea_ = nullptr;
  DrawOnTop* onTop_ = nullptr;
  Selectable* selectable_ = nullptr;
  Ref<ScrollView> scrollOwner_;  // the scroll view this rect is the content of
};

// The rect of an object, added when missing.
RectTransform& RectOf(GameObject& object);

// Base of the components that live on a rect: on creation it joins the object's rect
// (adding one when missing), so the canvas finds it without searching.
class Widget : public Component {
 public:
  // The object's rect (added when missing).
  RectTransform& GetRect() const;

 protected:
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  Ref<RectTransform> rect_;
};

}  // namespace engine::ui
