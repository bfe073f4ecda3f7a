#pragma once
// Draws what a canvas lists (engine::ui::DrawItem) into a Dear ImGui draw list: images in
// their colour, as a plain rectangle or a sprite (rounded and bordered sprites keep their
// corners when stretched), filled horizontally, vertically or radially; texts in their
// colour runs, wrapped and aligned in their rect. Each item is clipped as the model says.

#include <imgui.h>
#include <glm/glm.hpp>

#include <span>
#include <string_view>
#include <vector>

#include "app/client/ui_text.h"
#include "engine/ui/canvas.h"

namespace Keldara::Client {

struct UiSprite {
  ImTextureID texture = nullptr;
  glm::vec2 size{1.0F};   // of the picture, pixels
  glm::vec4 slice{0.0F};  // margins that do not stretch: left, top, right, bottom, pixels
};

class UiSpriteSource {
 public:
  virtual ~UiSpriteSource() = default;
  // Never fails: an unknown id gives a placeholder picture.
  virtual UiSprite Get(std::string_view id) = 0;
};

class UiPainter {
 public:
  UiPainter(const UiFonts& fonts, UiSpriteSource& sprites) : fonts_(fonts), sprites_(sprites) {}

  // Draws the items in order (back to front). A picture's pixel is a reference unit of the
  // canvas: `scale` is the canvas's pixels per unit, which sliced sprites keep their
  // corners at.
  void Draw(ImDrawList& list, std::span<const engine::ui::DrawItem> items, float scale = 1);

 private:
  void DrawImage(ImDrawList& list, const engine::ui::DrawItem& item, float scale);
  void DrawText(ImDrawList& list, const engine::ui::DrawItem& item);

  const UiFonts& fonts_;
  UiSpriteSource& sprites_;
  TextLayout layout_;
  std::vector<glm::vec2> outline_;
};

ImU32 ToImColor(const engine::ui::Color& color);

// The outline of a radial fill in a square from -1 to 1 (y down): the centre, then the
// points on the edge from the origin (0 bottom, 1 right, 2 top, 3 left) round by
// `amount` of a turn, through the corners passed. Empty for nothing to fill.
void RadialFillOutline(float amount, int origin, bool clockwise, std::vector<glm::vec2>& out);

// Where a sprite stretched over `rect` puts its slice lines: x and y of the screen, u and v
// of the picture, four each (edge, margin, margin, edge). The margins are `scale` screen
// pixels per picture pixel, whatever the rect's size, and shrink together where the rect is
// too small for them.
struct NineSlice {
  float x[4], y[4], u[4], v[4];
};
NineSlice SliceRect(const engine::ui::Rect& rect, const UiSprite& sprite, float scale);

}  // namespace Keldara::Client
