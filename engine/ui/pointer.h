#pragma once
// Pointer input: presses, releases, clicks, drags, drops, long presses, hover and the wheel,
// routed to the widgets under the pointer.
//
// The canvas finds the top-most raycast target under the point (active objects only, in draw
// order, inside clipping, not under a canvas group that blocks no raycasts). Each kind of
// event then goes to the nearest object at or above that target with an enabled component
// implementing its handler (the first such component of the object). A press is held by the
// object that took it; a release over the same click handler clicks it. Moving a press
// further than the drag threshold starts a drag on the nearest drag handler; if that is not
// the pressed object, the press is released and no click follows (a swipe in a scroll view
// does not press the button it started on). A press held still for the long-press delay of
// real time raises a long press, also while the game's time scale is 0.

#include <glm/glm.hpp>

#include <array>
#include <cstdint>

#include "engine/core/object.h"

namespace engine::ui {

class Canvas;

struct PointerEvent {
  int pointerId = 0;
  glm::vec2 position{0.0F};       // screen pixels
  glm::vec2 delta{0.0F};          // movement since the last event of this pointer
  glm::vec2 pressPosition{0.0F};  // where the press began
  glm::vec2 scrollDelta{0.0F};    // wheel notches, y > 0 away from the user
  double pressTime = 0;           // real time of the press (the engine's unscaled time)
  GameObject* hit = nullptr;      // the raycast target under the pointer
  GameObject* pressed = nullptr;  // the object that holds the press
  GameObject* dragged = nullptr;  // the object that receives the drag
  bool dragging = false;
  Canvas* canvas = nullptr;
};

// Handler interfaces; a component implements those it wants.
class PressHandler {
 public:
  virtual ~PressHandler() = default;
  virtual void HandlePress(const PointerEvent& event) = 0;
};
class ReleaseHandler {
 public:
  virtual ~ReleaseHandler() = default;
  virtual void HandleRelease(const PointerEvent& event) = 0;
};
class ClickHandler {
 public:
  virtual ~ClickHandler() = default;
  virtual void HandleClick(const PointerEvent& event) = 0;
};
class DragStartHandler {
 public:
  virtual ~DragStartHandler() = default;
  virtual void HandleDragStart(const PointerEvent& event) = 0;
};
// The drag target of a press is the nearest drag handler.
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void HandleDrag(const PointerEvent& event) = 0;
};
class DragEndHandler {
 public:
  virtual ~DragEndHandler() = default;
  virtual void HandleDragEnd(const PointerEvent& event) = 0;
};
// Raised where a drag is released, before the dragged object's drag end.
class DropHandler {
 public:
  virtual ~DropHandler() = default;
  virtual void HandleDrop(const PointerEvent& event) = 0;
};
class LongPressHandler {
 public:
  virtual ~LongPressHandler() = default;
  virtual void HandleLongPress(const PointerEvent& event) = 0;
};
// Hover: the pointer entered or left an object or one of its descendants.
class EnterHandler {
 public:
  virtual ~EnterHandler() = default;
  virtual void HandleEnter(const PointerEvent& event) = 0;
};
class ExitHandler {
 public:
  virtual ~ExitHandler() = default;
  virtual void HandleExit(const PointerEvent& event) = 0;
};
class ScrollHandler {
 public:
  virtual ~ScrollHandler() = default;
  virtual void HandleScroll(const PointerEvent& event) = 0;
};

enum class PointerEventKind : std::uint8_t {
  Press,
  Release,
  Click,
  DragStart,
  Drag,
  DragEnd,
  Drop,
  LongPress,
  Enter,
  Exit,
  Scroll,
};

// Hands an event to the first enabled handler of its kind on `target`; true when one took it.
// For components that forward events to other objects.
bool SendPointerEvent(GameObject& target, PointerEventKind kind, const PointerEvent& event);
// The nearest object at or above `from` with an enabled handler of the kind, or null.
GameObject* FindPointerHandler(GameObject* from, PointerEventKind kind);
// Sends the event to that object; returns it, or null when none took it.
GameObject* BubblePointerEvent(GameObject* from, PointerEventKind kind, const PointerEvent& event);

// Feeds pointers into the canvas on its object. The client forwards the mouse (pointer
// kMouse) and touches (their own ids); tests and the console press by hand. Hover of the
// mouse lasts between events; touch pointers hover only while down.
class PointerInput final : public Component {
 public:
  static constexpr int kMouse = 0;
  static constexpr int kScripted = -1;  // clicks made by tests and the console
  static constexpr std::size_t kMaxPointers = 12;

  float dragThreshold = 10.0F;  // screen pixels
  float longPressDelay = 0.5F;  // real seconds

  PointerInput();

  void Press(int pointerId, const glm::vec2& screen);
  void Move(int pointerId, const glm::vec2& screen);
  // Returns the object that was clicked, or null. Destruction is deferred, so it is valid
  // until the end of the frame.
  GameObject* Release(int pointerId, const glm::vec2& screen);
  // Ends a press or drag without a click or drop, and its hover (a cancelled touch).
  void Cancel(int pointerId);
  void Scroll(const glm::vec2& screen, const glm::vec2& notches);
  // The state of a pointer as the device reports it; raises whatever changed.
  void Update(int pointerId, const glm::vec2& screen, bool down);

  // A raycast target lies under the point (so a tap there is not meant for the world).
  bool IsOverWidget(const glm::vec2& screen);
  bool IsPressed(int pointerId) const;
  GameObject* Hovered(int pointerId) const;

 protected:
  void OnFrame() override;  // long presses
  void OnDisabled() override;

 private:
  struct Pointer {
    int id = 0;
    bool used = false;
    bool down = false;
    bool dragging = false;
    bool eligibleForClick = false;
    bool longPressDone = false;
    glm::vec2 position{0.0F};
    glm::vec2 delta{0.0F};
    glm::vec2 pressPosition{0.0F};
    double pressTime = 0;
    Ref<GameObject> hovered;
    Ref<GameObject> pressHit;
    Ref<GameObject> pressed;
    Ref<GameObject> dragged;
  };

  Canvas* GetCanvas() const;
  Pointer* Find(int pointerId);
  const Pointer* Find(int pointerId) const;
  Pointer* Acquire(int pointerId);
  GameObject* HitAt(const glm::vec2& screen);
  PointerEvent EventOf(const Pointer& p, GameObject* hit) const;
  void Hover(Pointer& p, GameObject* hit);
  double Now() const;

  std::array<Pointer, kMaxPointers> pointers_{};
};

}  // namespace engine::ui
