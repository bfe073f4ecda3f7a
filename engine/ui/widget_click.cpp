/*
 * Clicks or drags widgets named by slash-separated paths, feeding a scripted pointer through the
 * canvas's PointerInput rather than calling handlers directly. Both entry points resolve the
 * objects and their handlers first, then run a layout pass and raycast at the centre of the
 * visible rect. They press only when the object hit there leads to the same handler as the named
 * one. A check that fails before the press returns a readable reason with no pointer event sent; a
 * failure reported after it may follow handlers that have already run.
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
  // An empty path yields the root itself. "Panel/Ok" looks up "Panel", then "Ok" under it. A
  // trailing slash is harmless, but a leading or doubled one gives an empty name, which fails here
  // without asking Find.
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

// Expects a control already found not interactable: when no specific cause turns up, the last line
// still says so. The walk starts at the control's object because the target may be a descendant of
// it, and the nearest enabled group that forbids interaction is the one named.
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

// The object at the path, switched on; or the reason it cannot be used.
GameObject* ActiveAt(GameObject& root, std::string_view path, std::string& error) {
  GameObject* target = Walk(root, path, error);
  if (!target || target->ActiveInHierarchy()) return target;
  // Later matches overwrite earlier ones, so `off` ends as the topmost object switched off. With
  // Menu and its child Panel both off, a button in Panel is reported as hidden by Menu.
  const GameObject* off = target;
  for (const GameObject* o = target; o; o = o->Parent()) {
    if (!o->ActiveSelf()) off = o;
  }
  error = off == target ? Quote(*target) + " is switched off"
                        : Quote(*target) + " is hidden: " + Quote(*off) + " is switched off";
  return nullptr;
}

// The centre of the widget's visible rect, or the reason it has none.
bool VisibleCentre(GameObject& target, glm::vec2& point, std::string& error) {
  // Reads the results of the last layout pass, so callers run Layout first. `point` is written
  // only on success.
  const auto* rect = target.GetComponent<RectTransform>();
  if (!rect) {
    error = Quote(target) + " has no rect";
    return false;
  }
  const Rect visible = rect->VisibleRect();
  if (visible.Empty()) {
    error = Quote(target) + " is outside the visible area of the screen";
    return false;
  }
  point = visible.Center();
  return true;
}

}  // namespace

ClickResult DragWidget(GameObject& fromRoot, std::string_view fromPath, GameObject& toRoot,
                       std::string_view toPath) {
  std::string error;
  GameObject* source = ActiveAt(fromRoot, fromPath, error);
  if (!source) return Fail(error);
  GameObject* target = ActiveAt(toRoot, toPath, error);
  if (!target) return Fail(error);
  // The handler may sit above the named object, so a path to an icon inside a draggable slot works
  // too.
  GameObject* dragger = FindPointerHandler(source, PointerEventKind::Drag);
  if (!dragger) return Fail(Quote(*source) + " takes no drags (no drag handler switched on)");
  GameObject* receiver = FindPointerHandler(target, PointerEventKind::Drop);
  if (!receiver) return Fail(Quote(*target) + " takes no drops (no drop handler switched on)");
  // One PointerInput carries the whole gesture, so both ends must belong to its canvas.
  Canvas* canvas = source->GetComponentInParent<Canvas>();
  if (!canvas || canvas != target->GetComponentInParent<Canvas>())
    return Fail(Quote(*source) + " and " + Quote(*target) + " are not under one canvas");
  auto* input = canvas->Object().GetComponent<PointerInput>();
  if (!input || !input->IsActiveAndEnabled()) {
    return Fail("the canvas " + Quote(canvas->Object()) + " has no pointer input switched on");
  }
  canvas->Layout();
  glm::vec2 from;
  glm::vec2 to;
  if (!VisibleCentre(*source, from, error) || !VisibleCentre(*target, to, error))
    return Fail(error);
  GameObject* hit = canvas->Raycast(from);
  // The hit need not be the source itself, only lead to the same drag handler, as a child drawn
  // over it does.
  if (!hit || FindPointerHandler(hit, PointerEventKind::Drag) != dragger) {
    return Fail(Quote(*source) + " is covered" + (hit ? " by " + Quote(*hit) : std::string()) +
                " at " + Point(from));
  }
  input->Press(PointerInput::kScripted, from);
  // In steps, as a finger moves: past the threshold first, then over to the target.
  constexpr int kSteps = 4;
  // From (100, 100) to (500, 300) the moves go to (200, 150), (300, 200), (400, 250) and (500,
  // 300). Without the cast, i / kSteps would be integer division and give 0 for the first three.
  for (int i = 1; i <= kSteps; ++i) {
    input->Move(PointerInput::kScripted, from + (to - from) * (static_cast<float>(i) / kSteps));
  }
  const Ref<GameObject> expected = receiver->Handle();
  // Looked up after the moves and before the release, since handlers run by either may change what
  // lies under the point.
  GameObject* under = canvas->Raycast(to);
  const bool reaches = under && FindPointerHandler(under, PointerEventKind::Drop) == expected.Get();
  // Released even when the target is not reached, so the scripted pointer is not left holding a
  // press.
  input->Release(PointerInput::kScripted, to);
  if (!reaches) {
    return Fail("the drop did not reach " + Quote(*target) +
                (under ? ": it is covered by " + Quote(*under) : std::string()) + " at " +
                Point(to));
  }
  return {true, {}};
}

ClickResult ClickWidget(GameObject& root, std::string_view path) {
  std::string error;
  GameObject* target = Walk(root, path, error);
  if (!target) return Fail(error);
  if (!target->ActiveInHierarchy()) {
    const GameObject* off = target;
    for (const GameObject* o = target; o; o = o->Parent()) {
      if (!o->ActiveSelf()) off = o;
    }
    if (off == target) return Fail(Quote(*target) + " is switched off");
    return Fail(Quote(*target) + " is hidden: " + Quote(*off) + " is switched off");
  }
  GameObject* handler = FindPointerHandler(target, PointerEventKind::Click);
  if (!handler) {
    // Tells a click handler that is present but switched off from having none at all, so the
    // message names the object to look at.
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
  canvas->Layout();
  const Rect visible = rect->VisibleRect();
  if (visible.Empty()) {
    return Fail(Quote(*target) + " is outside the visible area of the screen");
  }
  const glm::vec2 point = visible.Center();
  GameObject* hit = canvas->Raycast(point);
  if (!hit) {
    return Fail("nothing at " + Point(point) + " takes pointer input: " + Quote(*target) +
                " has no raycast target there, or a canvas group blocks its raycasts");
  }
  // Compares handlers, not objects: a label over its button passes, while a panel in front with
  // another click handler, or none, fails.
  if (FindPointerHandler(hit, PointerEventKind::Click) != handler) {
    return Fail(Quote(*target) + " is covered by " + Quote(*hit) + " at " + Point(point));
  }
  // Checked before the click: a click may hide the very control it pressed.
  if (const auto* control = handler->GetComponent<Selectable>();
      control && !control->IsInteractable()) {
    return Fail(WhyNotInteractable(*control, *target));
  }
  const Ref<GameObject> expected = handler->Handle();
  // Press and release share one point, so no movement can turn the click into a drag.
  input->Press(PointerInput::kScripted, point);
  GameObject* clicked = input->Release(PointerInput::kScripted, point);
  // Null is tested first, so a click that reached nothing cannot pass by matching an `expected`
  // that has become null.
  if (!clicked || clicked != expected.Get()) {
    return Fail("the click did not reach " + Quote(*target));
  }
  return {true, {}};
}

}  // namespace engine::ui
