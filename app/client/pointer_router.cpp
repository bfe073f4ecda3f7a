/*
 * Turns SDL mouse and touch events into pointer events for the target, and tells the caller which
 * events were used up. The mouse is pointer 0 and fingers count from 1. Two mode flags decide
 * whether the mouse looks or points, while the record of held pointers makes sure a move or
 * release is sent only for a press that was sent before.
 */
#include "app/client/pointer_router.h"

namespace Keldara::Client {

namespace {

using Phase = PointerEvent::Phase;

glm::vec2 At(int x, int y) {
  return {static_cast<float>(x), static_cast<float>(y)};
}

}  // namespace

void PointerRouter::TogglePointing() {
  // The press ends before the mode changes, as its later release will no longer be forwarded.
  // Leaving pointing captures the mouse at once, even if the cursor was free before.
  CancelMouse();
  pointing_ = !pointing_;
  captured_ = !pointing_;
}

void PointerRouter::FreeCursor() {
  captured_ = false;
}

void PointerRouter::CancelMouse() {
  if (!mouseDown_) return;
  mouseDown_ = false;
  target_.Send({Phase::kCancel, 0, {}, {}});
}

void PointerRouter::CancelAll() {
  CancelMouse();
  // Later motion or release of these fingers finds no id in the set and is not sent on.
  for (const int finger : fingers_) target_.Send({Phase::kCancel, finger, {}, {}});
  fingers_.clear();
}

bool PointerRouter::Handle(const SDL_Event& e, const glm::vec2& windowSize) {
  switch (e.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // The low 16 bits plus one give 1 to 65536, which keeps clear of the mouse's 0.
      const int id = 1 + static_cast<int>(e.tfinger.fingerId & 0xFFFF);
      // SDL gives touches as fractions of the window: 0.5 across a width of 800 is 400.
      const glm::vec2 at = glm::vec2(e.tfinger.x, e.tfinger.y) * windowSize;
      if (e.type == SDL_FINGERDOWN) {
        fingers_.insert(id);
        target_.Send({Phase::kDown, id, at, {}});
      } else if (fingers_.count(id) > 0) {
        if (e.type == SDL_FINGERUP) fingers_.erase(id);
        target_.Send({e.type == SDL_FINGERUP ? Phase::kUp : Phase::kMove, id, at, {}});
      }
      return true;
    }
    case SDL_MOUSEBUTTONDOWN: {
      // Touches also arrive as mouse events; they were handled as fingers.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      if (MouseLook()) return false;
      const glm::vec2 at = At(e.button.x, e.button.y);
      // When pointing, a press anywhere goes to the layers; with a free cursor, only one over
      // something they cover.
      if (pointing_ || target_.Covers(at)) {
        mouseDown_ = true;
        target_.Send({Phase::kDown, 0, at, {}});
      } else {
        captured_ = true;  // back to looking; this click is not a shot
      }
      return true;
    }
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
          !mouseDown_) {
        // A release belongs to the layers only if the press did, wherever the cursor is by now.
        return false;
      }
      mouseDown_ = false;
      target_.Send({Phase::kUp, 0, At(e.button.x, e.button.y), {}});
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return false;
      target_.Send({Phase::kMove, 0, At(e.motion.x, e.motion.y), {}});
      return true;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID || MouseLook()) return false;
      const glm::vec2 at = At(e.wheel.mouseX, e.wheel.mouseY);
      if (!pointing_ && !target_.Covers(at)) return false;
      // SDL reports flipped scrolling with the sign reversed, so this gives one direction for both
      // settings.
      const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0F : 1.0F;
      target_.Send({Phase::kScroll, 0, at, glm::vec2(e.wheel.preciseX, e.wheel.preciseY) * flip});
      return true;
    }
    default:
      return false;
  }
}

}  // namespace Keldara::Client
