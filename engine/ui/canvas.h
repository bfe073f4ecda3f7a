#pragma once
// The canvas: the root of the user interface. It scales a reference resolution to the
// screen, holds the layer containers in which views are placed and the pool container under
// which hidden views wait, lays out every active rect, and lists what to draw and what takes
// pointer input, back to front.
//
// Only active objects count: switching an object off hides its subtree and takes it out of
// pointer input. The draw list and the pointer routing run a layout pass themselves, so
// changes show at once; a pass allocates nothing once its lists have grown to the tree.

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component_list.h"
#include "engine/core/enum_names.h"
#include "engine/core/object.h"
#include "engine/ui/color.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rich_text.h"

namespace engine {
class Scene;
}

namespace engine::ui {

// The layer containers of the canvas; a larger value stacks over a smaller one.
#define ENGINE_UI_LAYER_IDS(X) \
  X(None, 0)                   \
  X(Base, 1)                   \
  X(Window, 2)                 \
  X(Popup, 3)                  \
  X(First, 4)                  \
  X(ButtonsSafeArea, 5)        \
  X(Over, 6)
ENGINE_NAMED_ENUM(LayerID, std::int32_t, ENGINE_UI_LAYER_IDS);

// Multiplies the alpha of its subtree and can switch off its interaction or its pointer
// input. Groups multiply down the tree unless one ignores its parents.
class CanvasGroup final : public Widget {
 public:
  float alpha = 1.0F;
  bool interactable = true;    // controls below react to input
  bool blocksRaycasts = true;  // its subtree takes pointer input at all
  bool ignoreParentGroups = false;
};

// Fits its rect to the screen's safe area (clear of notches and rounded corners), whatever
// its anchors.
class SafeArea final : public Widget {};

// Clips the drawing and the pointer input of its descendants to its rect.
class RectMask final : public Widget {};

// Draws its subtree over everything else of the canvas and outside any clipping (an open
// dropdown list and the blocker behind it).
class DrawOnTop final : public Widget {};

enum class DrawKind : std::uint8_t { Image, Text };

// One thing to draw. The views point into the widgets and stay valid until the tree changes.
struct DrawItem {
  DrawKind kind = DrawKind::Image;
  Rect rect;  // screen pixels
  Rect clip;  // screen pixels; the whole screen when nothing clips
  // The image's colour or the text's own colour, with the alpha of its groups and the tint
  // of its control applied.
  Color color{kWhite};
  // Images.
  std::string_view sprite;
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1.0F;  // clamped to [0, 1]
  int fillOrigin = 0;
  bool fillClockwise = true;
  // Texts: the plain characters and their colour runs.
  std::string_view text;
  std::span<const TextRun> runs;
  float fontSize = 0;  // pixels
  TextAlignment alignment = TextAlignment::MiddleCenter;
  bool wrap = true;
  const GameObject* object = nullptr;
};

// The colour to draw a run of a text item with.
Color RunColor(const DrawItem& item, const TextRun& run);

class Canvas final : public Component {
 public:
  // Size of a text in reference units, for size fitters; `wrapWidth` <= 0 means one line per
  // line break. The client installs its font's measure; the default estimates half the font
  // size per character and 1.2 font sizes per line.
  using TextMeasure =
      std::function<glm::vec2(std::string_view text, float fontSize, float wrapWidth)>;

  glm::vec2 referenceResolution{1920.0F, 1080.0F};
  // How the reference scales to the screen: 0 follows the width, 1 the height, between the
  // two a geometric blend.
  float matchWidthOrHeight = 0.5F;

  void SetScreen(const glm::vec2& pixels);  // the safe area is the whole screen
  void SetScreen(const glm::vec2& pixels, const Rect& safeArea);
  glm::vec2 ScreenSize() const { return screen_; }
  Rect SafeAreaRect() const { return safeArea_; }
  float ScaleFactor() const;  // pixels per reference unit
  glm::vec2 Size() const;     // the screen in reference units

  // A layer container (found by name when not set) or the pool container ("Pool").
  GameObject* Layer(LayerID layer) const;
  GameObject* Pool() const;
  void SetLayer(LayerID layer, GameObject* container);
  void SetPool(GameObject* pool);

  void SetTextMeasure(TextMeasure measure) { measure_ = std::move(measure); }
  glm::vec2 MeasureText(const Text& text, float wrapWidth) const;

  // Lays out every active rect.
  void Layout() { Run(false); }
  // Lays out and lists what to draw, back to front.
  const std::vector<DrawItem>& DrawList();
  // Lays out and returns the top-most raycast target under a screen point, or null.
  GameObject* Raycast(const glm::vec2& screen);
  std::uint64_t Pass() const { return pass_; }

 protected:
  // A live canvas is in its engine's list of canvases, which the client draws.
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend class RectTransform;
  using Placement = RectTransform::Placement;
  struct Walk {
    Placement placement;
    float alpha = 1.0F;
    bool interactable = true;
    bool blocks = true;
    bool clipped = false;
    glm::vec2 clipMin{0.0F};
    glm::vec2 clipMax{0.0F};
  };
  struct Hit {
    GameObject* object;
    glm::vec2 min, max;
    bool clipped;
    glm::vec2 clipMin, clipMax;
  };
  struct Deferred {
    GameObject* object;
    Walk state;
  };

  void Run(bool draw);
  void Visit(GameObject& object, const Walk& parent, bool onTopRoot);
  void Place(RectTransform& rect, const Placement& parent);
  void Emit(GameObject& object, const RectTransform& rect, const Walk& state);
  Rect ToScreen(const glm::vec2& min, const glm::vec2& max) const;

  glm::vec2 screen_{1920.0F, 1080.0F};
  Rect safeArea_{0, 0, 1920.0F, 1080.0F};
  Ref<GameObject> layers_[7];
  Ref<GameObject> pool_;
  TextMeasure measure_;
  std::uint64_t pass_ = 0;
  bool drawing_ = false;
  Placement root_;
  std::vector<DrawItem> draw_;
  std::vector<Hit> hits_;
  std::vector<Deferred> deferred_;
  ListEntry<Canvas> entry_;
};

// The game's canvas: a root object with the canvas and its pointer input, one container per
// layer in stacking order (the safe-area layer fitted to the safe area), and the inactive
// pool container last.
Canvas& BuildStandardCanvas(Scene& scene, std::string name = "Canvas");

}  // namespace engine::ui
