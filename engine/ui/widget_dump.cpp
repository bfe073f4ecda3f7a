/*
 * Writes a widget tree as nested JSON. DumpWidgets runs the layout once for the canvas at or above
 * the root, then Dump visits each object and recurses into its children, with AddControls adding
 * the state of the controls. The name, active and rect keys are written for every object, while
 * the other keys appear only when there is something to report.
 */
#include "engine/ui/widget_dump.h"

#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/scroll_view.h"

namespace engine::ui {

namespace {

using Json = nlohmann::json;

// Rounds to hundredths in double, so that 0.1F prints as 0.1 and not with the float's trailing
// digits.
double Round(float v) {
  return std::round(static_cast<double>(v) * 100.0) / 100.0;
}

Json RectJson(const Rect& r) {
  return Json::array({Round(r.x), Round(r.y), Round(r.width), Round(r.height)});
}

// The tests are independent, so an object with several controls gets a key for each.
void AddControls(GameObject& object, Json& out) {
  if (const auto* button = object.GetComponent<Button>()) {
    out["button"] = {{"interactable", button->IsInteractable()}};
  }
  if (const auto* toggle = object.GetComponent<Toggle>()) {
    out["toggle"] = {{"isOn", toggle->IsOn()}, {"interactable", toggle->IsInteractable()}};
  }
  if (const auto* slider = object.GetComponent<Slider>()) {
    out["slider"] = {{"value", Round(slider->Value())},
                     {"min", Round(slider->MinValue())},
                     {"max", Round(slider->MaxValue())},
                     {"wholeNumbers", slider->WholeNumbers()},
                     {"interactable", slider->IsInteractable()}};
  }
  if (const auto* dropdown = object.GetComponent<Dropdown>()) {
    out["dropdown"] = {{"value", dropdown->Value()},
                       {"options", dropdown->Options()},
                       {"expanded", dropdown->IsExpanded()},
                       {"interactable", dropdown->IsInteractable()}};
  }
  // Not const, because NormalizedPosition may run a layout pass. For a view that cannot be laid
  // out it reports (0, 1).
  if (auto* scroll = object.GetComponent<ScrollView>()) {
    const glm::vec2 n = scroll->NormalizedPosition();
    out["scroll"] = {{"normalizedPosition", Json::array({Round(n.x), Round(n.y)})}};
  }
}

Json Dump(GameObject& object) {
  Json out;
  out["name"] = object.Name();
  // This is the object's own switch: a child of a switched-off parent can still read true.
  out["active"] = object.ActiveSelf();
  const auto* rect = object.GetComponent<RectTransform>();
  // Json() is null, so the key stays present when there is no rect to give.
  out["rect"] = rect && rect->IsLaidOut() ? RectJson(rect->ScreenRect()) : Json();
  if (const auto* image = object.GetComponent<Image>()) {
    Json j = {{"color", HexColor(image->color)}, {"sprite", image->sprite}};
    // Without a fill method both fill keys are left out, so readers have to treat them as
    // optional.
    if (image->fillMethod != FillMethod::None) {
      j["fillMethod"] = EnumName(image->fillMethod);
      j["fill"] = Round(image->fillAmount);
    }
    out["image"] = std::move(j);
  }
  if (const auto* text = object.GetComponent<Text>()) {
    out["text"] = {{"text", text->Value()},
                   {"color", HexColor(text->color)},
                   {"fontSize", Round(text->fontSize)}};
  }
  // These are the group's own settings, while the controls report the result of IsInteractable().
  if (const auto* group = object.GetComponent<CanvasGroup>()) {
    out["group"] = {{"alpha", Round(group->alpha)},
                    {"interactable", group->interactable},
                    {"blocksRaycasts", group->blocksRaycasts}};
  }
  AddControls(object, out);
  // An object without children has no "children" key rather than an empty array.
  if (!object.Children().empty()) {
    Json children = Json::array();
    for (GameObject* child : object.Children()) children.push_back(Dump(*child));
    out["children"] = std::move(children);
  }
  return out;
}

}  // namespace

nlohmann::json DumpWidgets(GameObject& root) {
  // Without a canvas no layout is run, and the dump shows the rects as they stand.
  if (Canvas* canvas = root.GetComponentInParent<Canvas>()) canvas->Layout();
  return Dump(root);
}

}  // namespace engine::ui
