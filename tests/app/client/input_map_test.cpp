/*
 * Checks how SDL keyboard, mouse and controller events become the game's named buttons, axes and
 * keys. All but the last test feed hand-built events to an InputMapper that writes into a
 * Recorder. Button and key changes are checked straight after Handle, while axis values are read
 * after EndFrame, which brings the sources of an axis together. The Recorder logs button calls and
 * also passes them to an InputState, so a test can check both how often a change was told and
 * which state it left.
 */
#include "app/client/input_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Keldara::Client::InputMapper;
using Keldara::Client::InputState;

// Keeps every button call, so tests can see that a change is told exactly once.
class Recorder final : public Keldara::Client::InputSink {
 public:
  // Logging comes on top of the real state: the log catches a repeated "down" that InputState
  // alone would hide, since setting a held button again leaves it held.
  void SetButton(std::string_view name, bool down) override {
    calls.push_back(std::string(name) + (down ? " down" : " up"));
    state.SetButton(name, down);
  }
  void SetAxis(std::string_view name, float value) override { state.SetAxis(name, value); }
  void SetKey(std::string_view name, bool down) override { state.SetKey(name, down); }

  std::vector<std::string> calls;
  InputState state;
};

// The event starts zeroed, so fields a test doesn't set have a fixed value. Only the scancode
// names the key here; the keycode stays 0.
SDL_Event Key(SDL_Scancode code, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = code;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

SDL_Event MouseButton(Uint8 button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  return e;
}

// Sets just the relative movement, in SDL's directions: positive dx is right and positive dy is
// down.
SDL_Event MouseMove(int dx, int dy) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  return e;
}

SDL_Event PadAxis(SDL_GameControllerAxis axis, Sint16 value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = static_cast<Uint8>(axis);
  e.caxis.value = value;
  return e;
}

TEST(InputMapTest, ButtonsChangeOnceWhileAnyOfTheirKeysIsHeld) {
  Recorder sink;
  InputMapper mapper(sink);
  mapper.Handle(Key(SDL_SCANCODE_LSHIFT, true));
  mapper.Handle(Key(SDL_SCANCODE_LSHIFT, true, /*repeat=*/true));
  mapper.Handle(Key(SDL_SCANCODE_RSHIFT, true));
  // Right Shift is still held, so letting go of the left one must not end Run.
  mapper.Handle(Key(SDL_SCANCODE_LSHIFT, false));
  EXPECT_TRUE(sink.state.Button("Run"));
  mapper.Handle(Key(SDL_SCANCODE_RSHIFT, false));
  mapper.Handle(Key(SDL_SCANCODE_SPACE, true));
  // Five Shift events give only two Run calls: the repeat, the second Shift and the first release
  // add none.
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"Run down", "Run up", "Jump down"}));
  // Every key also reaches the game under its own name.
  EXPECT_TRUE(sink.state.Key("Space"));
  EXPECT_FALSE(sink.state.Key("Left Shift"));
}

TEST(InputMapTest, KeyPairsMakeAxesAndTheStrongestSourceWins) {
  Recorder sink;
  InputMapper mapper(sink);
  mapper.Handle(Key(SDL_SCANCODE_W, true));
  mapper.Handle(Key(SDL_SCANCODE_A, true));
  // Axes are worked out at the end of the frame, so the key events need this call before the
  // values can be read.
  mapper.EndFrame(1.0F / 60);
  EXPECT_EQ(sink.state.Axis("Vertical"), 1);
  EXPECT_EQ(sink.state.Axis("Horizontal"), -1);
  // Both directions of one pair cancel; the arrows still count on their own.
  mapper.Handle(Key(SDL_SCANCODE_S, true));
  // W and S now add up to 0 while Down alone gives -1. The value furthest from 0 wins, so Vertical
  // reads -1.
  mapper.Handle(Key(SDL_SCANCODE_DOWN, true));
  mapper.EndFrame(1.0F / 60);
  EXPECT_EQ(sink.state.Axis("Vertical"), -1);
  // A stick half way beats released keys, and the dead zone reads 0.
  mapper.ReleaseAll();
  mapper.Handle(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767));
  // 3000 of 32767 is about 0.09 of the full way, which counts as a stick at rest and must read
  // exactly 0.
  mapper.Handle(PadAxis(SDL_CONTROLLER_AXIS_LEFTY, 3000));
  mapper.EndFrame(1.0F / 60);
  EXPECT_FLOAT_EQ(sink.state.Axis("Horizontal"), 1);
  EXPECT_EQ(sink.state.Axis("Vertical"), 0);
}

TEST(InputMapTest, MouseMovementLooksForOneFrameOnlyWhileLooking) {
  Recorder sink;
  InputMapper mapper(sink);
  mapper.SetMouseSensitivity(0.1F);
  mapper.Handle(MouseMove(10, 0));
  mapper.Handle(MouseMove(5, -20));
  mapper.EndFrame(1.0F / 60);
  // Movements of one frame add up before they are scaled: (10 + 5) * 0.1 = 1.5. For Y, -20 * 0.1 =
  // -2 changes sign, because SDL counts downwards.
  EXPECT_FLOAT_EQ(sink.state.Axis("Mouse X"), 1.5F);
  EXPECT_FLOAT_EQ(sink.state.Axis("Mouse Y"), 2.0F);  // up is positive
  mapper.EndFrame(1.0F / 60);
  // No motion came since the last EndFrame, so the sum must have been cleared there.
  EXPECT_EQ(sink.state.Axis("Mouse X"), 0);

  mapper.SetMouseLook(false);
  mapper.Handle(MouseMove(40, 40));
  mapper.Handle(MouseButton(SDL_BUTTON_LEFT, true));
  mapper.EndFrame(1.0F / 60);
  EXPECT_EQ(sink.state.Axis("Mouse X"), 0);
  EXPECT_FALSE(sink.state.Button("Fire1"));
}

TEST(InputMapTest, MouseButtonsLetGoWhenTheMouseStopsLooking) {
  Recorder sink;
  InputMapper mapper(sink);
  mapper.Handle(MouseButton(SDL_BUTTON_LEFT, true));
  mapper.Handle(MouseButton(SDL_BUTTON_MIDDLE, true));
  EXPECT_TRUE(sink.state.Button("Fire1"));
  EXPECT_TRUE(sink.state.Button("Fire3"));
  mapper.SetMouseLook(false);
  EXPECT_FALSE(sink.state.Button("Fire1"));
  EXPECT_FALSE(sink.state.Button("Fire3"));
  // The key of Fire1 still works.
  mapper.Handle(Key(SDL_SCANCODE_LCTRL, true));
  EXPECT_TRUE(sink.state.Button("Fire1"));
}

TEST(InputMapTest, TriggersPressPastHalfWay) {
  Recorder sink;
  InputMapper mapper(sink);
  // 10000 of 32767 is about 0.31 and stays below half way; 30000 is about 0.92 and presses. The
  // further pull to 31000 must not press again.
  mapper.Handle(PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 10000));
  EXPECT_FALSE(sink.state.Button("Fire1"));
  mapper.Handle(PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000));
  mapper.Handle(PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 31000));
  EXPECT_TRUE(sink.state.Button("Fire1"));
  mapper.Handle(PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0));
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"Fire1 down", "Fire1 up"}));
}

TEST(InputMapTest, TheGamesInputNamesAreBound) {
  std::vector<std::string_view> buttons;
  for (const auto& b : Keldara::Client::ButtonBindings()) buttons.push_back(b.button);
  for (const char* name : {"Fire1", "Fire3", "Jump", "Run"}) {
    // The names are string_views, so std::find compares their text and not their addresses.
    EXPECT_NE(std::find(buttons.begin(), buttons.end(), name), buttons.end()) << name;
  }
  const auto axes = Keldara::Client::AxisNames();
  for (const char* name : {"Horizontal", "Vertical", "Mouse X", "Mouse Y"}) {
    EXPECT_NE(std::find(axes.begin(), axes.end(), name), axes.end()) << name;
  }
}

}  // namespace
