/*
 * Collects the engine's live canvases bottom first, routes pointer events down through them and
 * draws them back up through the painter. The list is rebuilt at the start of a frame, so pointer
 * events meet current canvases, and again before drawing. Canvases are held as handles that are
 * resolved at each use, and those that no longer resolve are skipped. held_ ties a pointer to the
 * canvas it pressed across frames.
 */
#include "app/client/canvas_layer.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer.h"

namespace Keldara::Client {

namespace {

using engine::ui::Canvas;
using engine::ui::PointerInput;

// Gives null for a missing, disabled or inactive input, so that canvas lets presses through to the
// ones below it.
PointerInput* InputOf(Canvas& canvas) {
  PointerInput* input = canvas.Object().GetComponent<PointerInput>();
  return input && input->IsActiveAndEnabled() ? input : nullptr;
}

}  // namespace

UiSprite TextureSpriteSource::Get(std::string_view id) {
  const Render::SpriteTexture t = textures_.Get(id);
  // The GL backend of ImGui takes the texture name as the id.
  return {reinterpret_cast<ImTextureID>(  // NOLINT(performance-no-int-to-ptr)
              static_cast<std::uintptr_t>(t.texture)),
          glm::vec2(static_cast<float>(t.width), static_cast<float>(t.height)), t.slice};
}

CanvasLayer::CanvasLayer(engine::Engine& engine, const UiFonts& fonts, UiSpriteSource& sprites)
    : engine_(engine), fonts_(fonts), painter_(fonts, sprites) {}

CanvasLayer::~CanvasLayer() {
  // The measure refers to fonts_, so a canvas that is still alive must not keep it.
  for (const auto& canvas : measured_) {
    if (Canvas* c = canvas.Get()) c->SetTextMeasure({});
  }
}

std::vector<Canvas*> CanvasLayer::Canvases() const {
  std::vector<Canvas*> out;
  for (const auto& canvas : canvases_) {
    if (Canvas* c = canvas.Get()) out.push_back(c);
  }
  return out;
}

void CanvasLayer::Refresh() {
  canvases_.clear();
  // Position and size: a 1280x720 screen with insets 10, 20, 30, 40 gives a 1240x660 area at (10,
  // 20).
  const engine::ui::Rect safe{insets_.x, insets_.y, screen_.x - insets_.x - insets_.z,
                              screen_.y - insets_.y - insets_.w};
  // Each scene's canvases in the order they came up, the active scene's first.
  const std::vector<Canvas*>& live = engine_.Listed<Canvas>().Items();
  const engine::Scene* scenes[] = {engine_.ActiveScene(), &engine_.PersistentScene()};
  for (const engine::Scene* scene : scenes) {
    if (!scene) continue;
    for (Canvas* canvas : live) {
      if (&canvas->Object().GetScene() != scene || !canvas->IsActiveAndEnabled()) continue;
      if (canvas->ScreenSize() != screen_ || canvas->SafeAreaRect() != safe) {
        canvas->SetScreen(screen_, safe);
      }
      const bool known = std::any_of(measured_.begin(), measured_.end(),
                                     [canvas](const auto& m) { return m.Get() == canvas; });
      if (!known) {
        // The canvas measures in its reference units; the font in pixels.
        canvas->SetTextMeasure(
            [fonts = &fonts_, canvas](std::string_view text, float size, float wrapWidth) {
              // A text of size 20 wrapped at 100 units is measured at scale 2 as 40 pixels wrapped
              // at 200; a result of 80 pixels comes back as 40 units. The scale is read at each
              // call, so a resize needs no new measure.
              const float scale = canvas->ScaleFactor();
              return fonts->Measure(size * scale, text, wrapWidth * scale) / scale;
            });
        // Drops dead handles before adding, so the list does not grow as scenes come and go.
        std::erase_if(measured_, [](const auto& m) { return !m.Get(); });
        measured_.push_back(canvas->Handle<Canvas>());
      }
      canvases_.push_back(canvas->Handle<Canvas>());
    }
  }
}

void CanvasLayer::BeginFrame(const glm::vec2& screenSize) {
  screen_ = screenSize;
  Refresh();
}

PointerInput* CanvasLayer::InputAt(const glm::vec2& position, Canvas** found) {
  for (std::size_t i = canvases_.size(); i-- > 0;) {  // the top one first
    Canvas* canvas = canvases_[i].Get();
    PointerInput* input = canvas ? InputOf(*canvas) : nullptr;
    if (input && input->IsOverWidget(position)) {
      if (found) *found = canvas;
      return input;
    }
  }
  return nullptr;
}

bool CanvasLayer::Covers(const glm::vec2& position) {
  return InputAt(position, nullptr) != nullptr;
}

bool CanvasLayer::OnPointer(const PointerEvent& event) {
  using Phase = PointerEvent::Phase;
  // The canvas and its input are resolved before the switch, because a lift erases the map entry
  // and still needs the input afterwards.
  const auto held = held_.find(event.pointer);
  Canvas* holder = held != held_.end() ? held->second.Get() : nullptr;
  PointerInput* input = holder ? InputOf(*holder) : nullptr;
  switch (event.phase) {
    case Phase::kDown: {
      // A press whose lift never came (it left the window) ends without a click.
      if (input) input->Cancel(event.pointer);
      // Erased before the new hit test, so a press on empty space leaves no old canvas holding the
      // pointer.
      held_.erase(event.pointer);
      Canvas* canvas = nullptr;
      PointerInput* target = InputAt(event.position, &canvas);
      if (!target) return false;
      target->Press(event.pointer, event.position);
      held_[event.pointer] = canvas->Handle<Canvas>();
      return true;
    }
    case Phase::kMove:
      if (!input) return false;
      input->Move(event.pointer, event.position);
      return true;
    case Phase::kUp:
    case Phase::kCancel:
      if (held != held_.end()) held_.erase(held);
      if (!input) return false;
      if (event.phase == Phase::kUp) {
        input->Release(event.pointer, event.position);
      } else {
        input->Cancel(event.pointer);
      }
      return true;
    // Scrolling goes by the position alone, whatever canvas holds a pointer.
    case Phase::kScroll: {
      PointerInput* target = InputAt(event.position, nullptr);
      if (!target) return false;
      target->Scroll(event.position, event.scroll);
      return true;
    }
  }
  return false;
}

void CanvasLayer::Draw(const LayerFrame& frame) {
  screen_ = frame.screenSize;
  Refresh();  // the frame's step may have loaded a scene or built a canvas
  items_ = 0;
  for (const auto& ref : canvases_) {
    Canvas* canvas = ref.Get();
    if (!canvas) continue;
    const std::vector<engine::ui::DrawItem>& items = canvas->DrawList();
    painter_.Draw(*frame.drawList, items, canvas->ScaleFactor());
    items_ += static_cast<int>(items.size());
  }
}

}  // namespace Keldara::Client
