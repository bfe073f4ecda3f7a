/*
 * Turns the object tree under a canvas into draw items and hit rectangles. DrawList and Raycast
 * both start Run, which lays the tree out afresh: Visit goes depth first, Place fixes a rectangle
 * from its parent's, Emit records what it shows, and a Walk value carries placement, fade and clip
 * down to the children. Inside the walk y points up from the bottom edge; Raycast and ToScreen
 * flip it for callers, whose y points down. The screen size has to be set first, as the root
 * rectangle comes from it.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/ui/controls.h"
#include "engine/ui/layout.h"
#include "engine/ui/pointer.h"
#include "engine/ui/scroll_view.h"

namespace engine::ui {

namespace {

// A null, disabled or inactive component counts as absent throughout the walk.
bool Live(const Component* c) {
  return c && c->IsActiveAndEnabled();
}

bool Inside(const glm::vec2& p, const glm::vec2& min, const glm::vec2& max) {
  return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y;
}

// Characters of one line of UTF-8 text (continuation bytes do not count).
float Characters(std::string_view line) {
  return static_cast<float>(std::count_if(line.begin(), line.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U;
  }));
}

}  // namespace

// A coloured run replaces the item's colour but multiplies its alpha, so fades still reach it: a
// run at 0.5 in an item at 0.5 gives 0.25.
Color RunColor(const DrawItem& item, const TextRun& run) {
  if (!run.colored) return item.color;
  return {run.color.r, run.color.g, run.color.b, run.color.a * item.color.a};
}

void Canvas::OnEnabled() {
  entry_.Join(GetEngine().Listed<Canvas>(), *this);
}

void Canvas::OnDisabled() {
  entry_.Leave();
}

void Canvas::SetScreen(const glm::vec2& pixels) {
  SetScreen(pixels, {0, 0, pixels.x, pixels.y});
}

void Canvas::SetScreen(const glm::vec2& pixels, const Rect& safeArea) {
  // Negative sizes become zero, for which ScaleFactor falls back to 1.
  screen_ = glm::max(pixels, glm::vec2(0.0F));
  safeArea_ = safeArea.Intersect({0, 0, screen_.x, screen_.y});
}

float Canvas::ScaleFactor() const {
  // Keeps zero and negative sizes out of the logarithms and gives callers a factor they can divide
  // by.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen_.x <= 0 ||
      screen_.y <= 0) {
    return 1.0F;
  }
  const float logWidth = std::log2(screen_.x / referenceResolution.x);
  const float logHeight = std::log2(screen_.y / referenceResolution.y);
  const float match = std::clamp(matchWidthOrHeight, 0.0F, 1.0F);
  // Blends the two ratios in log space, so doubling one side and halving the other cancel out at a
  // match of 0.5. With ratios 2 and 1 the result is 2 at match 0, about 1.41 at 0.5 and 1 at match
  // 1.
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

glm::vec2 Canvas::Size() const {
  return screen_ / ScaleFactor();
}

GameObject* Canvas::Layer(LayerID layer) const {
  const auto index = static_cast<int>(layer);
  if (index <= 0 || index >= 7) return nullptr;
  // A container set through SetLayer wins; if there is none or its handle no longer resolves, the
  // lookup goes by the layer's name.
  if (GameObject* set = layers_[index].Get()) return set;
  return Object().Find(EnumName(layer));
}

GameObject* Canvas::Pool() const {
  if (GameObject* set = pool_.Get()) return set;
  return Object().Find("Pool");
}

void Canvas::SetLayer(LayerID layer, GameObject* container) {
  const auto index = static_cast<int>(layer);
  if (index <= 0 || index >= 7) return;
  // Null clears the handle, which brings back the lookup by name in Layer.
  layers_[index] = container ? container->Handle() : Ref<GameObject>();
}

void Canvas::SetPool(GameObject* pool) {
  pool_ = pool ? pool->Handle() : Ref<GameObject>();
}

// Uses the measuring callback if one is set, else estimates half the font size per character and
// 1.2 font sizes per line. At size 20, "abcd\nab" unwrapped is 40 by 48; wrapped at 30, the first
// line takes two rows, giving 30 by 72.
glm::vec2 Canvas::MeasureText(const Text& text, float wrapWidth) const {
  const std::string_view plain = text.Plain();
  const float size = text.fontSize;
  if (measure_) return measure_(plain, size, text.wrap ? wrapWidth : 0.0F);
  const float charWidth = size * 0.5F;
  float widest = 0;
  float lines = 0;
  std::size_t start = 0;
  // The `<=` lets empty text, or the empty piece after a final newline, count as a line; `end + 1`
  // passes the size after the last piece and ends the loop.
  while (start <= plain.size()) {
    const std::size_t end = std::min(plain.find('\n', start), plain.size());
    const float width = Characters(plain.substr(start, end - start)) * charWidth;
    if (text.wrap && wrapWidth > 0 && width > wrapWidth) {
      lines += std::ceil(width / wrapWidth);
      widest = wrapWidth;
    } else {
      lines += 1;
      widest = std::max(widest, width);
    }
    start = end + 1;
  }
  return {widest, lines * size * 1.2F};
}

Rect Canvas::ToScreen(const glm::vec2& min, const glm::vec2& max) const {
  const glm::vec2 lo = glm::min(min, max);
  const glm::vec2 hi = glm::max(min, max);
  // The top edge in y-down terms is the screen height minus the larger y.
  return {lo.x, screen_.y - hi.y, hi.x - lo.x, hi.y - lo.y};
}

const std::vector<DrawItem>& Canvas::DrawList() {
  Run(true);
  return draw_;
}

GameObject* Canvas::Raycast(const glm::vec2& screen) {
  // Lays out again so the hit list matches the current state of the tree; the draw list of the
  // last DrawList call is left as it was.
  Run(false);
  const glm::vec2 p{screen.x, screen_.y - screen.y};
  for (std::size_t i = hits_.size(); i-- > 0;) {  // top-most first
    const Hit& hit = hits_[i];
    if (!Inside(p, hit.min, hit.max)) continue;
    if (hit.clipped && !Inside(p, hit.clipMin, hit.clipMax)) continue;
    return hit.object;
  }
  return nullptr;
}

void Canvas::Run(bool draw) {
  // Place stamps this number on the rectangles it reaches, which tells them apart from those
  // skipped in this pass.
  ++pass_;
  drawing_ = draw;
  if (draw) draw_.clear();
  hits_.clear();
  deferred_.clear();
  const float factor = ScaleFactor();
  const glm::vec2 size = screen_ / factor;
  // The root's origin is the screen centre, with its extent in canvas units: pixels divided by the
  // scale factor.
  root_.offset = screen_ * 0.5F;
  root_.scale = glm::vec2(factor);
  root_.localMin = -size * 0.5F;
  root_.localMax = size * 0.5F;
  Walk walk;
  walk.placement = root_;
  walk.clipMax = screen_;
  if (!Object().ActiveInHierarchy()) return;
  for (GameObject* child : Object().Children()) Visit(*child, walk, false);
  // Subtrees drawn on top, after everything else; they may defer further subtrees, so the
  // list grows while it is walked.
  for (std::size_t i = 0; i < deferred_.size(); ++i) {  // NOLINT(modernize-loop-convert)
    // A copy, because Visit may append to the list and move its storage while the state is still
    // in use.
    const Deferred d = deferred_[i];
    Visit(*d.object, d.state, true);
  }
}

void Canvas::Visit(GameObject& object, const Walk& parent, bool onTopRoot) {
  if (!object.ActiveInHierarchy()) return;
  auto* rect = object.GetComponent<RectTransform>();
  Walk walk = parent;
  if (rect) {
    // Put off with the parent's state, so placement and group settings still apply later;
    // `onTopRoot` stops the second visit from deferring it again.
    if (!onTopRoot && Live(rect->onTop_)) {
      deferred_.push_back({&object, parent});
      return;
    }
    Place(*rect, parent.placement);
    walk.placement = rect->placement_;
    // A subtree on top escapes the masks above it, though masks inside it start a new clip.
    if (onTopRoot) walk.clipped = false;
    rect->clipped_ = walk.clipped;
    rect->clipMin_ = walk.clipMin;
    rect->clipMax_ = walk.clipMax;
    if (const CanvasGroup* group = rect->group_; Live(group)) {
      if (group->ignoreParentGroups) {
        walk.alpha = group->alpha;
        walk.interactable = group->interactable;
        walk.blocks = group->blocksRaycasts;
      } else {
        walk.alpha *= group->alpha;
        walk.interactable = walk.interactable && group->interactable;
        walk.blocks = walk.blocks && group->blocksRaycasts;
      }
    }
    // Emitted before the object's own mask is applied, so that mask clips the children but not the
    // object's own graphics.
    Emit(object, *rect, walk);
    if (Live(rect->mask_)) {
      const glm::vec2 a = rect->placement_.PixelMin();
      const glm::vec2 b = rect->placement_.PixelMax();
      // A negative scale can swap the corners, hence the sorting.
      glm::vec2 min = glm::min(a, b);
      glm::vec2 max = glm::max(a, b);
      if (walk.clipped) {
        min = glm::max(min, walk.clipMin);
        // Keeps the clip from inverting when the areas do not meet: a mask from 150 to 200 in a
        // clip from 0 to 100 becomes the empty span 150 to 150.
        max = glm::max(min, glm::min(max, walk.clipMax));
      }
      walk.clipMin = min;
      walk.clipMax = max;
      walk.clipped = true;
    }
  }
  for (GameObject* child : object.Children()) Visit(*child, walk, false);
}

void Canvas::Place(RectTransform& rect, const Placement& parent) {
  rect.parent_ = rect.relativeToCanvas ? root_ : parent;
  Placement placed;
  if (Live(rect.safeArea_)) {
    // Flips the safe area to y up: on a screen 1000 high, y 80 with height 900 becomes 20 to 920.
    const glm::vec2 min{safeArea_.x, screen_.y - (safeArea_.y + safeArea_.height)};
    const glm::vec2 max{safeArea_.x + safeArea_.width, screen_.y - safeArea_.y};
    placed.scale = rect.parent_.scale * rect.scale;
    // Dividing by the scale makes the scaled rectangle cover the safe area's pixels exactly; a
    // zero scale yields size zero instead of a division by zero.
    const glm::vec2 size{placed.scale.x != 0 ? (max.x - min.x) / placed.scale.x : 0.0F,
                         placed.scale.y != 0 ? (max.y - min.y) / placed.scale.y : 0.0F};
    placed.offset = min + (max - min) * rect.pivot;
    placed.localMin = -rect.pivot * size;
    placed.localMax = (1.0F - rect.pivot) * size;
  } else {
    placed = rect.Place(rect.parent_);
    if (const ContentSizeFitter* fitter = rect.fitter_; Live(fitter)) {
      const glm::vec2 size = placed.localMax - placed.localMin;
      glm::vec2 preferred = size;
      if (const GridLayout* grid = rect.grid_; Live(grid)) {
        preferred = grid->PreferredSize(grid->ActiveChildCount(), size);
      } else if (const Text* text = rect.text_; Live(text)) {
        const bool fitsWidth = fitter->horizontalFit == FitMode::PreferredSize;
        // A width of 0 measures the text unwrapped, for when the width itself is to fit; otherwise
        // it wraps at the present width.
        preferred = MeasureText(*text, fitsWidth ? 0.0F : size.x);
      }
      const glm::vec2 parentSize = rect.parent_.localMax - rect.parent_.localMin;
      const glm::vec2 span = (rect.anchorMax - rect.anchorMin) * parentSize;
      if (fitter->horizontalFit == FitMode::PreferredSize) {
        // The anchors already supply the span, so only the rest goes into sizeDelta: 120 preferred
        // over half of a 200 wide parent gives 20. This overwrites the component's own value, and
        // the rectangle is then placed again.
        rect.sizeDelta.x = preferred.x - span.x;
      }
      if (fitter->verticalFit == FitMode::PreferredSize) rect.sizeDelta.y = preferred.y - span.y;
      placed = rect.Place(rect.parent_);
    }
  }
  rect.placement_ = placed;
  if (rect.canvas_.Get() != this) rect.canvas_ = Handle<Canvas>();
  rect.pass_ = pass_;
  // Clamps only while the scroll view still names this rectangle as its content.
  if (const ScrollView* owner = rect.scrollOwner_.Get(); Live(owner) && owner->Content() == &rect) {
    owner->ClampContent(rect);
  }
  // Runs before Visit reaches the children, so whatever it changes on them counts in this same
  // pass.
  if (const GridLayout* grid = rect.grid_; Live(grid)) grid->Arrange(rect.Size());
}

void Canvas::Emit(GameObject& object, const RectTransform& rect, const Walk& state) {
  const glm::vec2 a = rect.placement_.PixelMin();
  const glm::vec2 b = rect.placement_.PixelMax();
  const glm::vec2 min = glm::min(a, b);
  const glm::vec2 max = glm::max(a, b);
  GameObject* target = &object;
  // Affects drawing only. Rectangles that merely touch the clip's edge are not visible.
  const bool visible = max.x > min.x && max.y > min.y &&
                       (!state.clipped || (min.x < state.clipMax.x && max.x > state.clipMin.x &&
                                           min.y < state.clipMax.y && max.y > state.clipMin.y));
  const Rect screenRect = ToScreen(min, max);
  const Rect clip =
      state.clipped ? ToScreen(state.clipMin, state.clipMax) : Rect{0, 0, screen_.x, screen_.y};
  if (const Image* image = rect.image_; Live(image)) {
    // Neither alpha nor visibility matters here, so a fully transparent image still takes hits;
    // the clip is stored for Raycast to test.
    if (image->raycastTarget && state.blocks) {
      hits_.push_back({target, min, max, state.clipped, state.clipMin, state.clipMax});
    }
    Color color = image->color;
    if (const Selectable* control = rect.selectable_; Live(control)) {
      color *= control->Tint(state.interactable);
    }
    color.a *= state.alpha;
    if (drawing_ && visible && color.a > 0) {
      DrawItem item;
      item.kind = DrawKind::Image;
      item.rect = screenRect;
      item.clip = clip;
      item.color = color;
      item.sprite = image->sprite;
      item.fillMethod = image->fillMethod;
      item.fillAmount = std::clamp(image->fillAmount, 0.0F, 1.0F);
      item.fillOrigin = image->fillOrigin;
      item.fillClockwise = image->fillClockwise;
      item.object = &object;
      draw_.push_back(item);
    }
  }
  // Comes after the image, so on an object with both the text is drawn over it and is hit first.
  if (const Text* text = rect.text_; Live(text)) {
    if (text->raycastTarget && state.blocks) {
      hits_.push_back({target, min, max, state.clipped, state.clipMin, state.clipMax});
    }
    Color color = text->color;
    color.a *= state.alpha;
    if (drawing_ && visible && color.a > 0 && !text->Plain().empty()) {
      DrawItem item;
      item.kind = DrawKind::Text;
      item.rect = screenRect;
      item.clip = clip;
      item.color = color;
      item.text = text->Plain();
      item.runs = text->Runs();
      // The absolute value keeps the size positive under a mirrored scale.
      item.fontSize = text->fontSize * std::abs(rect.placement_.scale.y);
      item.alignment = text->alignment;
      item.wrap = text->wrap;
      item.object = &object;
      draw_.push_back(item);
    }
  }
}

Canvas& BuildStandardCanvas(Scene& scene, std::string name) {
  GameObject* root = scene.CreateObject(std::move(name));
  auto* canvas = root->AddComponent<Canvas>();
  root->AddComponent<PointerInput>();
  // The ids 1 to 6 are the range that Layer and SetLayer accept.
  for (int id = 1; id <= 6; ++id) {
    const auto layer = static_cast<LayerID>(id);
    GameObject* container = scene.CreateObject(EnumName(layer), root);
    RectOf(*container).Set(RectLayout::Fill());
    if (layer == LayerID::ButtonsSafeArea) container->AddComponent<SafeArea>();
    canvas->SetLayer(layer, container);
  }
  GameObject* pool = scene.CreateObject("Pool", root);
  RectOf(*pool).Set(RectLayout::Fill());
  // Visit returns at inactive objects, so nothing kept in the pool is placed, drawn or hit.
  pool->SetActive(false);
  canvas->SetPool(pool);
  return *canvas;
}

}  // namespace engine::ui
