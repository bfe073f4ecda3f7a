#pragma once
// The engine's interface on screen. Every canvas of the engine's scenes (the active
// scene's, then the persistent scene's, each in scene order, later ones over earlier ones)
// gets the window as its screen and the interface font's text measure, and is drawn through
// ImGui. A pointer goes down on the top-most canvas with a widget under it and stays with
// that canvas until it lifts.

#include <glm/glm.hpp>

#include <map>
#include <vector>

#include "app/client/client_layer.h"
#include "app/client/ui_draw.h"
#include "app/client/ui_text.h"
#include "engine/core/object.h"

namespace engine {
class Engine;
namespace ui {
class Canvas;
class PointerInput;
}  // namespace ui
}  // namespace engine

namespace Keldara::Client {

// Sprites from the generated sprite textures; unknown ids give their checkerboard.
class TextureSpriteSource final : public UiSpriteSource {
 public:
  explicit TextureSpriteSource(Render::SpriteTextures& textures) : textures_(textures) {}
  UiSprite Get(std::string_view id) override;

 private:
  Render::SpriteTextures& textures_;
};

class CanvasLayer final : public ClientLayer {
 public:
  CanvasLayer(engine::Engine& engine, const UiFonts& fonts, UiSpriteSource& sprites);
  CanvasLayer(const CanvasLayer&) = delete;
  CanvasLayer& operator=(const CanvasLayer&) = delete;
  // Takes the font's text measure off the canvases again: they outlive the window.
  ~CanvasLayer() override;

  // The safe area's distances from the screen's edges: left, top, right, bottom, pixels.
  void SetSafeInsets(const glm::vec4& insets) { insets_ = insets; }

  void BeginFrame(const glm::vec2& screenSize) override;
  bool OnPointer(const PointerEvent& event) override;
  bool Covers(const glm::vec2& position) override;
  void Draw(const LayerFrame& frame) override;

  int DrawItemCount() const { return items_; }
  // The canvases found last, bottom first.
  std::vector<engine::ui::Canvas*> Canvases() const;

 private:
  void Refresh();
  // The pointer input of the top-most canvas with a widget at the point.
  engine::ui::PointerInput* InputAt(const glm::vec2& position, engine::ui::Canvas** canvas);

  engine::Engine& engine_;
  const UiFonts& fonts_;
  UiPainter painter_;
  glm::vec2 screen_{0.0F};
  glm::vec4 insets_{0.0F};
  std::vector<engine::Ref<engine::ui::Canvas>> canvases_;
  std::vector<engine::Ref<engine::ui::Canvas>> measured_;
  std::map<int, engine::Ref<engine::ui::Canvas>> held_;  // pointer id: the canvas it pressed
  int items_ = 0;
};

}  // namespace Keldara::Client
