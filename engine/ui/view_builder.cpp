/*
 * Builds interface objects in code, each helper adding components to what a simpler one made.
 * Every object comes from CreateRect, which places it under its parent in the parent's scene, and
 * the composite controls then create named children and link them to the control component. The
 * returned references point to components held by the scene's objects, so the caller does not own
 * them.
 */
#include "engine/ui/view_builder.h"

#include <memory>

#include "engine/core/scene.h"
#include "engine/ui/canvas.h"

namespace engine::ui {

GameObject& CreateRect(GameObject& parent, std::string name, const RectLayout& rect) {
  GameObject* object = parent.GetScene().CreateObject(std::move(name), &parent);
  RectOf(*object).Set(rect);
  return *object;
}

// Image, text and button all go on the same object. Without a colour, sprite or button no image is
// added, and `raycastTarget` then has no effect.
GameObject& CreateWidget(GameObject& parent, const WidgetParts& parts) {
  GameObject& object = CreateRect(parent, parts.name, parts.rect);
  if (parts.color || !parts.sprite.empty() || parts.button) {
    auto* image = object.AddComponent<Image>();
    // A given colour wins. Otherwise a button without a sprite gets a clear image, and a sprite is
    // drawn in white so that its own colours show.
    image->color = parts.color.value_or(parts.sprite.empty() && parts.button ? kClear : kWhite);
    image->sprite = parts.sprite;
    // A button forces this on even if the parts say false, since its image is what takes the
    // presses.
    image->raycastTarget = parts.raycastTarget || parts.button;
  }
  if (parts.text) {
    auto* text = object.AddComponent<Text>();
    text->SetValue(*parts.text);
    text->fontSize = parts.fontSize;
    text->color = parts.textColor;
    text->alignment = parts.alignment;
  }
  if (parts.button) object.AddComponent<Button>();
  return object;
}

Image& CreateImage(GameObject& parent, std::string name, const RectLayout& rect, const Color& color,
                   std::string sprite) {
  GameObject& object = CreateRect(parent, std::move(name), rect);
  auto* image = object.AddComponent<Image>();
  image->color = color;
  image->sprite = std::move(sprite);
  return *image;
}

Text& CreateText(GameObject& parent, std::string name, const RectLayout& rect,
                 std::string_view value, float fontSize, TextAlignment alignment,
                 const Color& color) {
  GameObject& object = CreateRect(parent, std::move(name), rect);
  auto* text = object.AddComponent<Text>();
  text->SetValue(value);
  text->fontSize = fontSize;
  text->alignment = alignment;
  text->color = color;
  return *text;
}

Button& CreateButton(GameObject& parent, std::string name, const RectLayout& rect,
                     std::string_view label, const Color& color, std::string sprite) {
  Image& image = CreateImage(parent, std::move(name), rect, color, std::move(sprite));
  GameObject& object = image.Object();
  // An empty label adds no Text at all, so code that looks for one on the button has to allow for
  // null.
  if (!label.empty()) {
    auto* text = object.AddComponent<Text>();
    text->SetValue(label);
    text->color = kLabelColor;
  }
  return *object.AddComponent<Button>();
}

Toggle& CreateToggle(GameObject& parent, std::string name, const RectLayout& rect, bool isOn) {
  GameObject& object = CreateRect(parent, std::move(name), rect);
  Image& box = CreateImage(object, "Background", RectLayout::Fill());
  Image& check = CreateImage(box.Object(), "Checkmark", RectLayout::Fill(8, 8, 8, 8), kLabelColor);
  // Presses pass through the mark to the box below it.
  check.raycastTarget = false;
  auto* toggle = object.AddComponent<Toggle>();
  toggle->graphic = &check;
  toggle->SetIsOnWithoutNotify(isOn);
  // The mark is shown or hidden here directly, so it matches `isOn` from the start.
  check.SetEnabled(isOn);
  return *toggle;
}

Slider& CreateSlider(GameObject& parent, std::string name, const RectLayout& rect, float min,
                     float max, float value, bool handle) {
  GameObject& object = CreateRect(parent, std::move(name), rect);
  CreateImage(object, "Background", RectLayout::Fill(), Color{0.25F, 0.25F, 0.25F, 1.0F});
  GameObject& area = CreateRect(object, "Fill Area", RectLayout::Fill());
  Image& fill = CreateImage(area, "Fill", RectLayout::Fill(), kWhite);
  // The fill covers part of the background and must not take the hits meant for the bar.
  fill.raycastTarget = false;
  auto* slider = object.AddComponent<Slider>();
  slider->fillRect = &fill.GetRect();
  if (handle) {
    GameObject& slide = CreateRect(object, "Handle Slide Area", RectLayout::Fill());
    Image& knob = CreateImage(slide, "Handle", RectLayout::At(Anchor::StretchLeft, {}, {40, 0}));
    knob.GetRect().pivot = {0.5F, 0.5F};  // centred on the value
    slider->handleRect = &knob.GetRect();
  }
  // The range goes in before the value, so that the value is set against the caller's limits and
  // not those a new slider starts with. No change is notified while building.
  slider->SetMinValue(min);
  slider->SetMaxValue(max);
  slider->SetValueWithoutNotify(value);
  return *slider;
}

Dropdown& CreateDropdown(GameObject& parent, std::string name, const RectLayout& rect,
                         std::vector<std::string> options) {
  Image& image = CreateImage(parent, std::move(name), rect);
  GameObject& object = image.Object();
  Text& label = CreateText(object, "Label", RectLayout::Fill(16, 0, 16, 0), "", 32.0F,
                           TextAlignment::MiddleLeft, kLabelColor);
  auto* dropdown = object.AddComponent<Dropdown>();
  // Linked before the options go in, so the dropdown already has its caption when they arrive; the
  // label itself is created empty.
  dropdown->captionText = &label;
  dropdown->SetOptions(std::move(options));
  return *dropdown;
}

ScrollView& CreateScrollView(GameObject& parent, std::string name, const RectLayout& rect,
                             bool vertical, bool horizontal) {
  Image& area = CreateImage(parent, std::move(name), rect, kClear);
  GameObject& object = area.Object();
  GameObject& viewport = CreateRect(object, "Viewport", RectLayout::Fill());
  // A view that scrolls both ways gets the vertical layout. In either layout the content starts
  // with no extent along the scrolling axis, so there is nothing to scroll until it is given a
  // size.
  const RectLayout contentRect =
      vertical ? RectLayout::At(Anchor::StretchTop, {}, {0, 0})
               : RectLayout{{0.0F, 0.0F}, {0.0F, 1.0F}, {0.0F, 0.5F}, {0.0F, 0.0F}, {0.0F, 0.0F}};
  GameObject& content = CreateRect(viewport, "Content", contentRect);
  // Set up before it joins the object, so that it clips with the viewport from the start.
  auto made = std::make_unique<ScrollView>();
  made->vertical = vertical;
  made->horizontal = horizontal;
  // This call puts the RectMask on the viewport child. If the view joined the object first,
  // OnCreated would find no viewport and mask the outer object instead.
  made->SetViewport(&RectOf(viewport));
  made->SetContent(&RectOf(content));
  // The object takes ownership, and the cast is valid because the component handed over is a
  // ScrollView.
  return *static_cast<ScrollView*>(object.AddComponent(std::move(made)));
}

}  // namespace engine::ui
