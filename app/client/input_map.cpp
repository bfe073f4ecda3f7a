/*
 * Events update a set of held sources and sums for the frame. Button changes reach the sink at
 * once, through Press; axes wait for EndFrame, which therefore has to follow the frame's events.
 * The tables link sources to names, and both steps read them, so a new binding is a new row.
 */
#include "app/client/input_map.h"

#include <algorithm>
#include <cmath>

namespace Keldara::Client {

// ---- Tables ----

namespace {

using D = InputDevice;

// Rows sharing a name act as alternatives for one button. The names are literals, which lets the
// mapper's maps key on string_view without copying.
constexpr ButtonBinding kButtons[] = {
    {D::kMouseButton, SDL_BUTTON_LEFT, "Fire1"},
    {D::kKey, SDL_SCANCODE_LCTRL, "Fire1"},
    {D::kMouseButton, SDL_BUTTON_RIGHT, "Fire2"},
    {D::kKey, SDL_SCANCODE_LALT, "Fire2"},
    // "Fire3" is the screen tap that interacts with what is aimed at.
    {D::kKey, SDL_SCANCODE_E, "Fire3"},
    {D::kMouseButton, SDL_BUTTON_MIDDLE, "Fire3"},
    {D::kKey, SDL_SCANCODE_SPACE, "Jump"},
    {D::kKey, SDL_SCANCODE_LSHIFT, "Run"},
    {D::kKey, SDL_SCANCODE_RSHIFT, "Run"},
    {D::kKey, SDL_SCANCODE_C, "Crouch"},
    {D::kKey, SDL_SCANCODE_RETURN, "Submit"},
    {D::kKey, SDL_SCANCODE_ESCAPE, "Cancel"},
    {D::kPadTrigger, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, "Fire1"},
    {D::kPadTrigger, SDL_CONTROLLER_AXIS_TRIGGERLEFT, "Fire2"},
    {D::kPadButton, SDL_CONTROLLER_BUTTON_X, "Fire3"},
    {D::kPadButton, SDL_CONTROLLER_BUTTON_A, "Jump"},
    {D::kPadButton, SDL_CONTROLLER_BUTTON_LEFTSTICK, "Run"},
    {D::kPadButton, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "Run"},
    {D::kPadButton, SDL_CONTROLLER_BUTTON_B, "Crouch"},
    {D::kPadButton, SDL_CONTROLLER_BUTTON_START, "Submit"},
    {D::kPadButton, SDL_CONTROLLER_BUTTON_BACK, "Cancel"},
};

constexpr KeyAxisBinding kKeyAxes[] = {
    {SDL_SCANCODE_A, SDL_SCANCODE_D, "Horizontal"},
    {SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, "Horizontal"},
    {SDL_SCANCODE_S, SDL_SCANCODE_W, "Vertical"},
    {SDL_SCANCODE_DOWN, SDL_SCANCODE_UP, "Vertical"},
};

constexpr PadAxisBinding kPadAxes[] = {
    {SDL_CONTROLLER_AXIS_LEFTX, "Horizontal", 1, false},
    {SDL_CONTROLLER_AXIS_LEFTY, "Vertical", -1, false},
    {SDL_CONTROLLER_AXIS_RIGHTX, "Mouse X", 1, true},
    {SDL_CONTROLLER_AXIS_RIGHTY, "Mouse Y", -1, true},
};

constexpr std::string_view kAxes[] = {"Horizontal", "Vertical", "Mouse X", "Mouse Y",
                                      "Mouse ScrollWheel"};

constexpr float kStickDeadZone = 0.15F;
constexpr int kTriggerPressed = 16384;  // half way down
// A fully tilted look stick turns like this many mouse pixels per 60th of a second.
constexpr float kStickLookPixels = 14;

// Rescales what lies beyond the dead zone, so the value grows from 0 without a jump: raw 16384 is
// about 0.5 and gives (0.5 - 0.15) / 0.85, about 0.41. The clamp is for -32768, which divides to
// just under -1.
float StickValue(Sint16 raw) {
  const float v = std::clamp(static_cast<float>(raw) / 32767.0F, -1.0F, 1.0F);
  if (std::abs(v) < kStickDeadZone) return 0;
  return std::copysign((std::abs(v) - kStickDeadZone) / (1 - kStickDeadZone), v);
}

}  // namespace

std::span<const ButtonBinding> ButtonBindings() {
  return kButtons;
}
std::span<const KeyAxisBinding> KeyAxisBindings() {
  return kKeyAxes;
}
std::span<const PadAxisBinding> PadAxisBindings() {
  return kPadAxes;
}
std::span<const std::string_view> AxisNames() {
  return kAxes;
}

// ---- Sinks ----

void InputState::SetButton(std::string_view name, bool down) {
  // The name is copied into the map, so the caller's view need not outlive the call.
  buttons_.insert_or_assign(std::string(name), down);
}
void InputState::SetAxis(std::string_view name, float value) {
  axes_.insert_or_assign(std::string(name), value);
}
void InputState::SetKey(std::string_view name, bool down) {
  keys_.insert_or_assign(std::string(name), down);
}
bool InputState::Button(std::string_view name) const {
  auto it = buttons_.find(name);
  // A name that was never set reads as up, and as 0 for an axis.
  return it != buttons_.end() && it->second;
}
float InputState::Axis(std::string_view name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.0F : it->second;
}
bool InputState::Key(std::string_view name) const {
  auto it = keys_.find(name);
  return it != keys_.end() && it->second;
}

void TeeSink::SetButton(std::string_view name, bool down) {
  first_.SetButton(name, down);
  second_.SetButton(name, down);
}
void TeeSink::SetAxis(std::string_view name, float value) {
  first_.SetAxis(name, value);
  second_.SetAxis(name, value);
}
void TeeSink::SetKey(std::string_view name, bool down) {
  first_.SetKey(name, down);
  second_.SetKey(name, down);
}

// ---- Mapper ----

void InputMapper::SetMouseLook(bool look) {
  // Without this, a repeated call with the same mode would throw away movement already collected
  // this frame.
  if (look == mouseLook_) return;
  mouseLook_ = look;
  // Buttons held as game input must not stay down once the mouse stops being game input.
  for (const int b : {SDL_BUTTON_LEFT, SDL_BUTTON_MIDDLE, SDL_BUTTON_RIGHT}) {
    // Handle ignores mouse buttons once looking is off, so their later release would not arrive.
    if (Held(D::kMouseButton, b)) Press({D::kMouseButton, b}, false);
  }
  // Movement made in one mode must not turn the view in the other.
  mouseDx_ = mouseDy_ = 0;
}

// Updates the held set first, then works out each button bound to this source from all its rows.
// Releasing E while the middle mouse button is held leaves "Fire3" down, and the sink gets no
// call.
void InputMapper::Press(Source source, bool down) {
  if (down) {
    held_.insert(source);
  } else {
    held_.erase(source);
  }
  for (const ButtonBinding& b : kButtons) {
    if (b.device != source.first || b.code != source.second) continue;
    const bool any = std::any_of(
        std::begin(kButtons), std::end(kButtons),
        [&](const ButtonBinding& o) { return o.button == b.button && Held(o.device, o.code); });
    // A new entry starts as false, so releasing a source that was not held sends nothing.
    bool& state = buttonState_[b.button];
    if (state != any) {
      state = any;
      sink_.SetButton(b.button, any);
    }
  }
}

void InputMapper::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat would otherwise report the same key down again and again.
      if (e.key.repeat) return;
      const bool down = e.type == SDL_KEYDOWN;
      sink_.SetKey(SDL_GetScancodeName(e.key.keysym.scancode), down);
      Press({D::kKey, e.key.keysym.scancode}, down);
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // SDL also reports touches as mouse events under this id; they are not game input.
      if (!mouseLook_ || e.button.which == SDL_TOUCH_MOUSEID) return;
      Press({D::kMouseButton, e.button.button}, e.type == SDL_MOUSEBUTTONDOWN);
      return;
    case SDL_MOUSEMOTION:
      if (!mouseLook_ || e.motion.which == SDL_TOUCH_MOUSEID) return;
      // Summed, since one frame can bring several motion events.
      mouseDx_ += static_cast<float>(e.motion.xrel);
      mouseDy_ += static_cast<float>(e.motion.yrel);
      return;
    case SDL_MOUSEWHEEL:
      if (mouseLook_) wheel_ += static_cast<float>(e.wheel.y);
      return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      Press({D::kPadButton, e.cbutton.button}, e.type == SDL_CONTROLLERBUTTONDOWN);
      return;
    case SDL_CONTROLLERAXISMOTION: {
      const int axis = e.caxis.axis;
      if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
        const bool down = e.caxis.value >= kTriggerPressed;
        // A trigger sends an event for each small movement; Press runs just when it crosses the
        // threshold.
        if (down != Held(D::kPadTrigger, axis)) Press({D::kPadTrigger, axis}, down);
      } else {
        // Kept across frames: SDL reports a stick when it changes, so one held still sends nothing
        // more.
        padAxes_[axis] = StickValue(e.caxis.value);
      }
      return;
    }
    default:
      return;
  }
}

void InputMapper::EndFrame(float seconds) {
  std::map<std::string_view, float> value;
  // Starting each axis at 0 is what tells the sink that a key or stick was let go.
  for (const std::string_view name : kAxes) value[name] = 0;
  // On equal strength the earlier offer stays: A with the right arrow gives -1, as the A/D row
  // comes first.
  auto offer = [&value](std::string_view axis, float v) {
    // Several sources on one axis: the strongest wins.
    if (std::abs(v) > std::abs(value[axis])) value[axis] = v;
  };
  for (const KeyAxisBinding& k : kKeyAxes) {
    // Opposite keys of one row cancel out to 0.
    offer(k.axis, static_cast<float>(Held(D::kKey, k.positive)) -
                      static_cast<float>(Held(D::kKey, k.negative)));
  }
  // Makes the turn per second independent of the frame rate: at sensitivity 0.1 a full stick gives
  // 1.4 in a 1/60 s frame and 2.8 in a 1/30 s one.
  const float frames60 = seconds * 60;
  for (const PadAxisBinding& p : kPadAxes) {
    auto it = padAxes_.find(p.stick);
    if (it == padAxes_.end()) continue;
    const float v = it->second * p.sign;
    offer(p.axis, p.look ? v * kStickLookPixels * frames60 * mouseSensitivity_ : v);
  }
  // Mouse up reads positive, as the game expects.
  offer("Mouse X", mouseDx_ * mouseSensitivity_);
  offer("Mouse Y", -mouseDy_ * mouseSensitivity_);
  // One wheel notch gives 0.1, whatever the mouse sensitivity.
  offer("Mouse ScrollWheel", wheel_ * 0.1F);
  for (const auto& [axis, v] : value) sink_.SetAxis(axis, v);
  // Movement counts once, while held sources and stick positions carry over to the next frame.
  mouseDx_ = mouseDy_ = wheel_ = 0;
}

void InputMapper::ReleaseAll() {
  // Press erases from `held_`, so the loop needs its own copy to walk.
  const std::set<Source> held = held_;
  for (const Source& s : held) Press(s, false);
  // The axes themselves return to 0 with the next EndFrame.
  padAxes_.clear();
  mouseDx_ = mouseDy_ = wheel_ = 0;
}

}  // namespace Keldara::Client
