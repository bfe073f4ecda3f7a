#pragma once
// Building views in code, in the canvas's reference units:
//
//   using namespace engine::ui;
//   Image& panel = CreateImage(view, "Panel", RectLayout::At(Anchor::Center, {}, {800, 500}),
//                              Color{0, 0, 0, 0.8F});
//   Button& ok = CreateButton(panel.Object(), "OkButton",
//                             RectLayout::At(Anchor::Bottom, {0, 40}, {240, 80}), "OK");

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/color.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"

namespace engine::ui {

inline constexpr Color kLabelColor{0.196F, 0.196F, 0.196F, 1.0F};

// What to put on a new object; everything but the name and the rect is optional.
struct WidgetParts {
  std::string name;
  RectLayout rect;
  std::optional<Color> color;       // adds an image of this colour
  std::string sprite;               // adds an image showing the sprite (white unless `color`)
  bool raycastTarget = true;        // of the image
  std::optional<std::string> text;  // adds a text
  float fontSize = 32.0F;
  Color textColor = kWhite;
  TextAlignment alignment = TextAlignment::MiddleCenter;
  bool button = false;  // adds a button (and a clear image to take presses, if none)
};

// An object with a rect, and the widgets the parts ask for, under `parent`.
GameObject& CreateWidget(GameObject& parent, const WidgetParts& parts);
GameObject& CreateRect(GameObject& parent, std::string name, const RectLayout& rect);
Image& CreateImage(GameObject& parent, std::string name, const RectLayout& rect,
                   const Color& color = kWhite, std::string sprite = {});
Text& CreateText(GameObject& parent, std::string name, const RectLayout& rect,
                 std::string_view text, float fontSize = 32.0F,
                 TextAlignment alignment = TextAlignment::MiddleCenter,
                 const Color& color = kWhite);
// An image with a button, and the label as a text on the same object.
Button& CreateButton(GameObject& parent, std::string name, const RectLayout& rect,
                     std::string_view label = {}, const Color& color = kWhite,
                     std::string sprite = {});
// A box ("Background") with a check mark ("Checkmark").
Toggle& CreateToggle(GameObject& parent, std::string name, const RectLayout& rect,
                     bool isOn = false);
// A bar: "Background", and "Fill Area" holding "Fill"; with `handle`, also "Handle Slide
// Area" holding "Handle".
Slider& CreateSlider(GameObject& parent, std::string name, const RectLayout& rect, float min = 0,
                     float max = 1, float value = 0, bool handle = false);
// A box with the selected option in "Label".
Dropdown& CreateDropdown(GameObject& parent, std::string name, const RectLayout& rect,
                         std::vector<std::string> options);
// A clear area that takes drags, with "Viewport" (clipping) holding "Content", anchored to
// the viewport's top edge and as wide as it (for a vertical view).
ScrollView& CreateScrollView(GameObject& parent, std::string name, const RectLayout& rect,
                             bool vertical = true, bool horizontal = false);

}  // namespace engine::ui
