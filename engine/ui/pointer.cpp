/*
 * Turns device positions and button states into widget events. Update compares a report with the
 * slot kept for that pointer id and calls Press, Move or Release, which raycast the canvas, send
 * events to the nearest enabled handler up the parent chain and keep hover in step. The slot
 * carries a press from one call to the next and holds objects as Ref handles, which are looked up
 * again because handlers may have run in between. OnFrame raises long presses from the same slots,
 * and Cancel ends a pointer without a click or drop.
 */
#include "engine/ui/pointer.h"

#include <glm/geometric.hpp>

#include "engine/core/clock.h"
#include "engine/ui/canvas.h"

namespace engine::ui {

namespace {

template <typename H>
H* ActiveHandler(GameObject& object) {
  H* first = object.GetComponent<H>();
  if (!first) return nullptr;
  // The handler interfaces do not derive from Component, so the enabled state is reached by a
  // runtime cast across to the component side of the same object. A handler that is no Component
  // gives null here and is passed over.
  const auto* component = dynamic_cast<const Component*>(first);
  if (component && component->IsActiveAndEnabled()) return first;
  // The first is switched off; look further (rare, so the list may allocate).
  for (H* handler : object.GetComponents<H>()) {
    const auto* c = dynamic_cast<const Component*>(handler);
    if (c && c->IsActiveAndEnabled()) return handler;
  }
  return nullptr;
}

// Tries this one object and not its parents. True means that an enabled handler was called, not
// that it did anything with the event.
template <typename H, typename Call>
bool SendTo(GameObject& target, Call call) {
  H* handler = ActiveHandler<H>(target);
  if (!handler) return false;
  call(*handler);
  return true;
}

template <typename H>
GameObject* Nearest(GameObject* from) {
  for (GameObject* o = from; o; o = o->Parent()) {
    if (ActiveHandler<H>(*o)) return o;
  }
  return nullptr;
}

// A null object has no chain, so the answer is false. Hover relies on that: when the pointer hits
// nothing, every object of the old chain is left.
bool IsAncestorOrSelf(const GameObject* ancestor, const GameObject* object) {
  for (const GameObject* o = object; o; o = o->Parent()) {
    if (o == ancestor) return true;
  }
  return false;
}

}  // namespace

// A new event kind needs a case both here and in FindPointerHandler, with the same interface,
// because BubblePointerEvent finds the object with one and sends with the other.
bool SendPointerEvent(GameObject& target, PointerEventKind kind, const PointerEvent& e) {
  switch (kind) {
    case PointerEventKind::Press:
      return SendTo<PressHandler>(target, [&](auto& h) { h.HandlePress(e); });
    case PointerEventKind::Release:
      return SendTo<ReleaseHandler>(target, [&](auto& h) { h.HandleRelease(e); });
    case PointerEventKind::Click:
      return SendTo<ClickHandler>(target, [&](auto& h) { h.HandleClick(e); });
    case PointerEventKind::DragStart:
      return SendTo<DragStartHandler>(target, [&](auto& h) { h.HandleDragStart(e); });
    case PointerEventKind::Drag:
      return SendTo<DragHandler>(target, [&](auto& h) { h.HandleDrag(e); });
    case PointerEventKind::DragEnd:
      return SendTo<DragEndHandler>(target, [&](auto& h) { h.HandleDragEnd(e); });
    case PointerEventKind::Drop:
      return SendTo<DropHandler>(target, [&](auto& h) { h.HandleDrop(e); });
    case PointerEventKind::LongPress:
      return SendTo<LongPressHandler>(target, [&](auto& h) { h.HandleLongPress(e); });
    case PointerEventKind::Enter:
      return SendTo<EnterHandler>(target, [&](auto& h) { h.HandleEnter(e); });
    case PointerEventKind::Exit:
      return SendTo<ExitHandler>(target, [&](auto& h) { h.HandleExit(e); });
    case PointerEventKind::Scroll:
      return SendTo<ScrollHandler>(target, [&](auto& h) { h.HandleScroll(e); });
  }
  return false;
}

GameObject* FindPointerHandler(GameObject* from, PointerEventKind kind) {
  switch (kind) {
    case PointerEventKind::Press:
      return Nearest<PressHandler>(from);
    case PointerEventKind::Release:
      return Nearest<ReleaseHandler>(from);
    case PointerEventKind::Click:
      return Nearest<ClickHandler>(from);
    case PointerEventKind::DragStart:
      return Nearest<DragStartHandler>(from);
    case PointerEventKind::Drag:
      return Nearest<DragHandler>(from);
    case PointerEventKind::DragEnd:
      return Nearest<DragEndHandler>(from);
    case PointerEventKind::Drop:
      return Nearest<DropHandler>(from);
    case PointerEventKind::LongPress:
      return Nearest<LongPressHandler>(from);
    case PointerEventKind::Enter:
      return Nearest<EnterHandler>(from);
    case PointerEventKind::Exit:
      return Nearest<ExitHandler>(from);
    case PointerEventKind::Scroll:
      return Nearest<ScrollHandler>(from);
  }
  return nullptr;
}

// The event stops at the first object with an enabled handler. That handler has no way to decline
// it in favour of a parent.
GameObject* BubblePointerEvent(GameObject* from, PointerEventKind kind, const PointerEvent& e) {
  GameObject* target = FindPointerHandler(from, kind);
  if (target && SendPointerEvent(*target, kind, e)) return target;
  return nullptr;
}

// ---- PointerInput ----

PointerInput::PointerInput() {
  ReceiveSteps(kFrameStep);
}

Canvas* PointerInput::GetCanvas() const {
  return Object().GetComponent<Canvas>();
}

double PointerInput::Now() const {
  return GetTime().unscaledTime;
}

// The used check matters because a free slot still holds an id: a fresh one has 0, which is also
// kMouse, and a lifted touch leaves its own behind.
PointerInput::Pointer* PointerInput::Find(int pointerId) {
  for (Pointer& p : pointers_) {
    if (p.used && p.id == pointerId) return &p;
  }
  return nullptr;
}

const PointerInput::Pointer* PointerInput::Find(int pointerId) const {
  for (const Pointer& p : pointers_) {
    if (p.used && p.id == pointerId) return &p;
  }
  return nullptr;
}

PointerInput::Pointer* PointerInput::Acquire(int pointerId) {
  if (Pointer* p = Find(pointerId)) return p;
  for (Pointer& p : pointers_) {
    if (p.used) continue;
    // Release only clears the used flag of a touch slot, so the rest of its old state is wiped
    // here, before reuse.
    p = Pointer();
    p.used = true;
    p.id = pointerId;
    return &p;
  }
  return nullptr;  // more fingers than any screen reports; the extra one is ignored
}

GameObject* PointerInput::HitAt(const glm::vec2& screen) {
  Canvas* canvas = GetCanvas();
  return canvas ? canvas->Raycast(screen) : nullptr;
}

// Takes a snapshot: the Refs are resolved now, so an event built earlier does not follow later
// changes of the slot. scrollDelta stays zero; Scroll fills it in.
PointerEvent PointerInput::EventOf(const Pointer& p, GameObject* hit) const {
  PointerEvent e;
  e.pointerId = p.id;
  e.position = p.position;
  e.delta = p.delta;
  e.pressPosition = p.pressPosition;
  e.pressTime = p.pressTime;
  e.hit = hit;
  e.pressed = p.pressed.Get();
  e.dragged = p.dragged.Get();
  e.dragging = p.dragging;
  e.canvas = GetCanvas();
  return e;
}

// Sends Exit and Enter to each object of the chains rather than bubbling. With A the parent of B
// and D, and B the parent of C, going from C to D exits C, then B, and enters D; A contains both
// and hears nothing.
void PointerInput::Hover(Pointer& p, GameObject* hit) {
  GameObject* old = p.hovered.Get();
  if (old == hit) return;
  // Stored before the events go out, so a handler that asks Hovered gets the new target.
  p.hovered = hit ? hit->Handle() : Ref<GameObject>();
  const PointerEvent e = EventOf(p, hit);
  // Objects that hold the old target but not the new one are left; the reverse are entered.
  for (GameObject* o = old; o; o = o->Parent()) {
    if (IsAncestorOrSelf(o, hit)) break;
    SendPointerEvent(*o, PointerEventKind::Exit, e);
  }
  for (GameObject* o = hit; o; o = o->Parent()) {
    if (old && IsAncestorOrSelf(o, old)) break;
    SendPointerEvent(*o, PointerEventKind::Enter, e);
  }
}

void PointerInput::Press(int pointerId, const glm::vec2& screen) {
  // A press whose release was never seen (lifted outside the window) is cancelled: where
  // it ended is unknown, so it neither clicks nor drops.
  if (const Pointer* held = Find(pointerId); held && held->down) Cancel(pointerId);
  // A cancelled press has given up its slot, so this takes a clean one. Null means all slots are
  // in use and the press is ignored.
  Pointer* p = Acquire(pointerId);
  if (!p) return;
  GameObject* hit = HitAt(screen);
  p->delta = screen - p->position;
  p->position = screen;
  Hover(*p, hit);
  p->down = true;
  p->dragging = false;
  p->eligibleForClick = true;
  p->longPressDone = false;
  p->pressPosition = screen;
  p->pressTime = Now();
  p->pressHit = hit ? hit->Handle() : Ref<GameObject>();
  p->pressed.Reset();
  p->dragged.Reset();
  // Built after both Refs were reset, so press handlers see null for pressed and dragged.
  const PointerEvent e = EventOf(*p, hit);
  GameObject* pressed = BubblePointerEvent(hit, PointerEventKind::Press, e);
  // An object with only a click handler must hold the press too, since Release clicks nothing but
  // the holder. If a press handler on a child took the press, a click handler on its parent gets
  // no click.
  if (!pressed) pressed = FindPointerHandler(hit, PointerEventKind::Click);
  if (pressed) p->pressed = pressed->Handle();
  // The drag target is fixed here, from where the press began; its DragStart waits until Move
  // passes the threshold.
  if (GameObject* drag = FindPointerHandler(hit, PointerEventKind::Drag)) {
    p->dragged = drag->Handle();
  }
}

void PointerInput::Move(int pointerId, const glm::vec2& screen) {
  // Only the mouse hovers without a press; other pointers exist while down.
  Pointer* p = pointerId == kMouse ? Acquire(pointerId) : Find(pointerId);
  if (!p) return;
  p->delta = screen - p->position;
  p->position = screen;
  GameObject* hit = HitAt(screen);
  Hover(*p, hit);
  if (!p->down) return;
  // Measures the straight distance from the press point, not the path travelled. From (100, 100)
  // to (106, 108) is exactly 10, which reaches the default threshold.
  if (!p->dragging && glm::distance(screen, p->pressPosition) >= dragThreshold) {
    p->longPressDone = true;  // a moving finger is no long press
    if (GameObject* dragged = p->dragged.Get()) {
      GameObject* pressed = p->pressed.Get();
      // The press passes to the drag target. Resetting pressed keeps Release from sending a second
      // release event later. When one object is both, it keeps its press and can still be clicked.
      if (pressed && pressed != dragged) {
        SendPointerEvent(*pressed, PointerEventKind::Release, EventOf(*p, hit));
        p->pressed.Reset();
        p->eligibleForClick = false;
      }
      p->dragging = true;
      SendPointerEvent(*dragged, PointerEventKind::DragStart, EventOf(*p, hit));
    }
  }
  // Also runs in the call that started the drag, so DragStart is followed at once by a first Drag
  // at the same position.
  if (p->dragging) {
    if (GameObject* dragged = p->dragged.Get()) {
      SendPointerEvent(*dragged, PointerEventKind::Drag, EventOf(*p, hit));
    }
  }
}

// Handlers run in the order Release, Click, Drop, DragEnd, then hover changes. The slot is cleared
// only after DragEnd, so IsPressed is still true inside the first four.
GameObject* PointerInput::Release(int pointerId, const glm::vec2& screen) {
  Pointer* p = Find(pointerId);
  if (!p || !p->down) return nullptr;
  p->delta = screen - p->position;
  p->position = screen;
  GameObject* hit = HitAt(screen);
  const PointerEvent e = EventOf(*p, hit);
  GameObject* clicked = nullptr;
  if (GameObject* pressed = p->pressed.Get()) {
    SendPointerEvent(*pressed, PointerEventKind::Release, e);
    // Searched after the release handler has run, so a click handler which that one switched off
    // is not clicked.
    GameObject* clickTarget = FindPointerHandler(hit, PointerEventKind::Click);
    if (p->eligibleForClick && clickTarget == p->pressed.Get() &&
        SendPointerEvent(*clickTarget, PointerEventKind::Click, e)) {
      clicked = clickTarget;
    }
  }
  if (p->dragging) {
    BubblePointerEvent(hit, PointerEventKind::Drop, e);
    if (GameObject* dragged = p->dragged.Get()) {
      SendPointerEvent(*dragged, PointerEventKind::DragEnd, e);
    }
  }
  p->down = false;
  p->dragging = false;
  p->pressed.Reset();
  p->dragged.Reset();
  p->pressHit.Reset();
  if (pointerId == kMouse) {
    Hover(*p, hit);
  } else {
    // The slot is freed only after the Exit events, so their handlers can still find the pointer.
    Hover(*p, nullptr);  // a lifted finger hovers nothing
    p->used = false;
  }
  return clicked;
}

// The pressed object still gets Release and a running drag still gets DragEnd, so widgets can
// restore their state; the events carry a null hit. It also works on a pointer that is not down,
// where it just clears the hover.
void PointerInput::Cancel(int pointerId) {
  Pointer* p = Find(pointerId);
  if (!p) return;
  if (p->down) {
    const PointerEvent e = EventOf(*p, nullptr);
    if (GameObject* pressed = p->pressed.Get()) {
      SendPointerEvent(*pressed, PointerEventKind::Release, e);
    }
    if (p->dragging) {
      if (GameObject* dragged = p->dragged.Get()) {
        SendPointerEvent(*dragged, PointerEventKind::DragEnd, e);
      }
    }
  }
  Hover(*p, nullptr);
  *p = Pointer();
}

void PointerInput::Scroll(const glm::vec2& screen, const glm::vec2& notches) {
  GameObject* hit = HitAt(screen);
  Pointer* p = Acquire(kMouse);
  if (!p) return;
  p->delta = screen - p->position;
  p->position = screen;
  Hover(*p, hit);
  PointerEvent e = EventOf(*p, hit);
  // EventOf knows nothing of the wheel, so the notches are added before sending.
  e.scrollDelta = notches;
  BubblePointerEvent(hit, PointerEventKind::Scroll, e);
}

void PointerInput::Update(int pointerId, const glm::vec2& screen, bool down) {
  const Pointer* p = Find(pointerId);
  const bool wasDown = p && p->down;
  if (down && !wasDown) {
    Press(pointerId, screen);
  } else if (!down && wasDown) {
    // Movement since the last report must count before the release. If a press at (0, 0) is next
    // reported as up at (50, 0), Move starts the drag that Release then ends; without it the jump
    // would pass for a click.
    if (p->position != screen) Move(pointerId, screen);
    Release(pointerId, screen);
  } else if (!p || p->position != screen) {
    // A touch that is not down has no hover to update, so its position is ignored.
    if (down || pointerId == kMouse) Move(pointerId, screen);
  }
}

bool PointerInput::IsOverWidget(const glm::vec2& screen) {
  return HitAt(screen) != nullptr;
}

bool PointerInput::IsPressed(int pointerId) const {
  const Pointer* p = Find(pointerId);
  return p && p->down;
}

GameObject* PointerInput::Hovered(int pointerId) const {
  const Pointer* p = Find(pointerId);
  return p ? p->hovered.Get() : nullptr;
}

void PointerInput::OnFrame() {
  const double now = Now();
  for (Pointer& p : pointers_) {
    if (!p.used || !p.down || p.dragging || p.longPressDone) continue;
    // The small term absorbs rounding in the subtraction, so a press measured a hair under the
    // delay fires now and not a frame later.
    if (now - p.pressTime + 1e-9 < longPressDelay) continue;
    // Set even if no object handles the event, so each press is tried once.
    p.longPressDone = true;
    // Starts from the object under the press point, even if the pointer has since drifted off it
    // within the threshold.
    GameObject* hit = p.pressHit.Get();
    BubblePointerEvent(hit, PointerEventKind::LongPress, EventOf(p, hit));
  }
}

// Cancelling each pointer lets widgets receive their Release, DragEnd and Exit events instead of
// staying pressed or hovered.
void PointerInput::OnDisabled() {
  for (Pointer& p : pointers_) {
    if (p.used) Cancel(p.id);
  }
}

}  // namespace engine::ui
