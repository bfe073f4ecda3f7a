/*
 * Turns a name path into a scripted press and release, after checking each condition that could
 * stop the click. Walk finds the target, then ClickWidget looks for its click handler, canvas,
 * pointer input and visible rect, and raycasts to see what a pointer would really hit there. The
 * checks run in that order because later ones use what earlier ones found, and the first to fail
 * supplies the error text.
 */
#include "engine/ui/widget_click.h"

#include "engine/core/format.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/pointer.h"

namespace engine::ui {

namespace {

ClickResult Fail(std::string error) {
  return {false, std::move(error)};
}

std::string Quote(const GameObject& object) {
  return "\"" + object.Path() + "\"";
}

std::string Point(const glm::vec2& p) {
  return "(" + Format0Hash(p.x) + ", " + Format0Hash(p.y) + ")";
}

// The object at the path, or the reason there is none.
GameObject* Walk(GameObject& root, std::string_view path, std::string& error) {
  // For "Panel/OkButton" the first round finds "Panel" under the root and leaves "OkButton" for
  // the second. An empty name, as from a leading or doubled slash, fails, while a single trailing
  // slash is accepted.
  GameObject* current = &root;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    GameObject* next = name.empty() ? nullptr : current->Find(name);
    if (!next) {
      error = "no object \"" + std::string(name) + "\" under " + Quote(*current);
      return nullptr;
    }
    current = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return current;
}

// Call this only once the control is known not to be interactable: the last line gives a general
// reason when no particular one is found. The nearest group that switches interaction off is the
// one named.
std::string WhyNotInteractable(const Selectable& control, const GameObject& target) {
  if (!control.IsActiveAndEnabled()) return Quote(target) + " has its control switched off";
  if (!control.interactable) return Quote(target) + " is not interactable";
  for (const GameObject* o = &control.Object(); o; o = o->Parent()) {
    const auto* group = o->GetComponent<CanvasGroup>();
    if (group && group->IsActiveAndEnabled() && !group->interactable) {
      return Quote(target) + " is not interactable: the canvas group on " + Quote(*o) +
             " switches interaction off";
    }
  }
  return Quote(target) + " is not interactable";
}

}  // namespace

ClickResult ClickWidget(GameObject& root, std::string_view path) {
  std::string error;
  GameObject* target = Walk(root, path, error);
  if (!target) return Fail(error);
  if (!target->ActiveInHierarchy()) {
    const GameObject* off = target;
    // The walk does not stop at the first inactive object, so the error names the topmost one,
    // which has to be switched on in any case.
    for (const GameObject* o = target; o; o = o->Parent()) {
      if (!o->ActiveSelf()) off = o;
    }
    if (off == target) return Fail(Quote(*target) + " is switched off");
    return Fail(Quote(*target) + " is hidden: " + Quote(*off) + " is switched off");
  }
  GameObject* handler = FindPointerHandler(target, PointerEventKind::Click);
  if (!handler) {
    // No handler can take the click, so this search only separates a handler that is switched off
    // from none at all.
    for (const GameObject* o = target; o; o = o->Parent()) {
      if (o->GetComponent<ClickHandler>()) {
        return Fail(Quote(*target) + " takes no clicks: the click handler on " + Quote(*o) +
                    " is switched off");
      }
    }
    return Fail(Quote(*target) + " takes no clicks (no button or other click handler)");
  }
  Canvas* canvas = target->GetComponentInParent<Canvas>();
  if (!canvas) return Fail(Quote(*target) + " is not under a canvas");
  auto* input = canvas->Object().GetComponent<PointerInput>();
  if (!input || !input->IsActiveAndEnabled()) {
    return Fail("the canvas " + Quote(canvas->Object()) + " has no pointer input switched on");
  }
  const auto* rect = target->GetComponent<RectTransform>();
  if (!rect) return Fail(Quote(*target) + " has no rect");
  // The visible rect and the raycast both depend on placements, so these are refreshed first.
  canvas->Layout();
  const Rect visible = rect->VisibleRect();
  if (visible.Empty()) {
    return Fail(Quote(*target) + " is outside the visible area of the screen");
  }
  // The centre of the visible part, not of the whole rect: a widget from 80 to 120 clipped at 100
  // is pressed at 90.
  const glm::vec2 point = visible.Center();
  GameObject* hit = canvas->Raycast(point);
  if (!hit) {
    return Fail("nothing at " + Point(point) + " takes pointer input: " + Quote(*target) +
                " has no raycast target there, or a canvas group blocks its raycasts");
  }
  // Handlers are compared rather than objects, so hitting a button's label still counts as hitting
  // the button.
  if (FindPointerHandler(hit, PointerEventKind::Click) != handler) {
    return Fail(Quote(*target) + " is covered by " + Quote(*hit) + " at " + Point(point));
  }
  // Checked before the click: a click may hide the very control it pressed.
  if (const auto* control = handler->GetComponent<Selectable>();
      control && !control->IsInteractable()) {
    return Fail(WhyNotInteractable(*control, *target));
  }
  // Held as a handle because the click may destroy the object before the comparison below.
  const Ref<GameObject> expected = handler->Handle();
  input->Press(PointerInput::kScripted, point);
  GameObject* clicked = input->Release(PointerInput::kScripted, point);
  // The null test comes first, so that a missing click cannot match a handler that is gone.
  if (!clicked || clicked != expected.Get()) {
    return Fail("the click did not reach " + Quote(*target));
  }
  return {true, {}};
}

}  // namespace engine::ui
