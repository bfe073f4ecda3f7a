#pragma once
// What the mouse is for, and SDL's mouse and touch events as pointers on the layers.
//
// Looking (the default): the captured mouse turns the view and its buttons are the game's.
// Escape frees the cursor; a click on the interface then goes to the interface, and a click
// anywhere else captures the cursor again (that click is no shot). Pointing (F1, the game's
// desktop-mode key): the mouse is a finger on the interface. Touches are always fingers.

#include <SDL.h>
#include <glm/glm.hpp>

#include <set>

#include "app/client/client_layer.h"

namespace Keldara::Client {

class PointerTarget {
 public:
  virtual ~PointerTarget() = default;
  virtual bool Covers(const glm::vec2& position) = 0;
  virtual void Send(const PointerEvent& event) = 0;
};

class PointerRouter {
 public:
  PointerRouter(PointerTarget& target, bool captured) : target_(target), captured_(captured) {}

  bool Pointing() const { return pointing_; }
  bool Captured() const { return captured_; }
  // The mouse is the game's look input.
  bool MouseLook() const { return !pointing_ && captured_; }

  void TogglePointing();
  void FreeCursor();
  // Lifts every pointer held down without a click (the window lost the focus).
  void CancelAll();

  // True when the event was the interface's or the cursor's, and so is no game input.
  bool Handle(const SDL_Event& event, const glm::vec2& windowSize);

 private:
  void CancelMouse();

  PointerTarget& target_;
  bool captured_ = false;
  bool pointing_ = false;
  bool mouseDown_ = false;  // the mouse holds a press on the layers
  std::set<int> fingers_;   // pointer ids of touches down
};

}  // namespace Keldara::Client
