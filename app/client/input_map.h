#pragma once
// Keyboard, mouse and gamepad onto the game's named inputs ("Horizontal", "Vertical",
// "Mouse X", "Mouse Y", "Fire1", "Fire3", "Jump", "Run", ...).
//
// The bindings are tables (see input_map.cpp); the mapper turns SDL events into calls on an
// `InputSink`, which the game's input system implements. A button is down while any of its
// keys or buttons is held; axes are pushed once a frame.

#include <SDL.h>

#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace Keldara::Client {

class InputSink {
 public:
  virtual ~InputSink() = default;
  virtual void SetButton(std::string_view name, bool down) = 0;
  virtual void SetAxis(std::string_view name, float value) = 0;
  // A raw key by SDL's name for it ("F1", "E", "Space"), for game code that asks for a key
  // itself rather than a named button.
  virtual void SetKey(std::string_view name, bool down) = 0;
};

// Ignores everything (a world that reads no input).
class NullInputSink final : public InputSink {
 public:
  void SetButton(std::string_view /*name*/, bool /*down*/) override {}
  void SetAxis(std::string_view /*name*/, float /*value*/) override {}
  void SetKey(std::string_view /*name*/, bool /*down*/) override {}
};

// The latest value of every input, for the client's own use (the free camera) and tests.
class InputState final : public InputSink {
 public:
  void SetButton(std::string_view name, bool down) override;
  void SetAxis(std::string_view name, float value) override;
  void SetKey(std::string_view name, bool down) override;

  bool Button(std::string_view name) const;
  float Axis(std::string_view name) const;
  bool Key(std::string_view name) const;

 private:
  std::map<std::string, bool, std::less<>> buttons_;
  std::map<std::string, float, std::less<>> axes_;
  std::map<std::string, bool, std::less<>> keys_;
};

// Passes every call to two sinks.
class TeeSink final : public InputSink {
 public:
  TeeSink(InputSink& first, InputSink& second) : first_(first), second_(second) {}
  void SetButton(std::string_view name, bool down) override;
  void SetAxis(std::string_view name, float value) override;
  void SetKey(std::string_view name, bool down) override;

 private:
  InputSink& first_;
  InputSink& second_;
};

enum class InputDevice { kKey, kMouseButton, kPadButton, kPadTrigger };

struct ButtonBinding {
  InputDevice device;
  int code;  // SDL_Scancode, SDL mouse button, SDL_GameControllerButton or trigger axis
  std::string_view button;
};

struct KeyAxisBinding {
  SDL_Scancode negative;
  SDL_Scancode positive;
  std::string_view axis;
};

struct PadAxisBinding {
  SDL_GameControllerAxis stick;
  std::string_view axis;
  float sign;  // +1, or -1 where SDL's direction is the opposite of the game's
  bool look;   // a look axis: scaled like mouse movement per frame
};

std::span<const ButtonBinding> ButtonBindings();
std::span<const KeyAxisBinding> KeyAxisBindings();
std::span<const PadAxisBinding> PadAxisBindings();
// The axes pushed every frame.
std::span<const std::string_view> AxisNames();

class InputMapper {
 public:
  explicit InputMapper(InputSink& sink) : sink_(sink) {}

  // Mouse movement and buttons are game input only while looking around with a captured
  // cursor; otherwise the mouse is a pointer for the interface.
  void SetMouseLook(bool look);
  bool MouseLook() const { return mouseLook_; }
  // Mouse pixels to "Mouse X" / "Mouse Y" units.
  void SetMouseSensitivity(float s) { mouseSensitivity_ = s; }

  void Handle(const SDL_Event& event);
  // Pushes this frame's axes (`seconds` long) and starts collecting the next frame's mouse
  // movement.
  void EndFrame(float seconds);
  // Lets go of everything held (focus lost, mode change).
  void ReleaseAll();

 private:
  using Source = std::pair<InputDevice, int>;
  void Press(Source source, bool down);
  bool Held(InputDevice device, int code) const { return held_.count({device, code}) > 0; }

  InputSink& sink_;
  std::set<Source> held_;
  std::map<std::string_view, bool> buttonState_;
  std::map<int, float> padAxes_;
  float mouseDx_ = 0, mouseDy_ = 0, wheel_ = 0;
  float mouseSensitivity_ = 0.1F;
  bool mouseLook_ = true;
};

}  // namespace Keldara::Client
