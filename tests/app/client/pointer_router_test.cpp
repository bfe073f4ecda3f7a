/*
 * Checks who gets a mouse or touch event: the interface as a pointer, or the game. The router is
 * asked through Handle, which returns true when it used the event and false when the event is left
 * to others. What reaches the interface is noted by Target as text, so a test compares a whole
 * sequence at once. The mode carries over from call to call: the mouse starts out looking, and
 * FreeCursor, TogglePointing or a click beside the interface changes that.
 */
#include "app/client/pointer_router.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Keldara::Client::PointerEvent;
using Keldara::Client::PointerRouter;
using Phase = PointerEvent::Phase;

// The interface covers the left half of a 1000 x 500 window; events are noted as text.
class Target final : public Keldara::Client::PointerTarget {
 public:
  bool Covers(const glm::vec2& p) override { return p.x < 500; }
  void Send(const PointerEvent& e) override {
    // The phase's number picks the name, so this list must keep the order of PointerEvent::Phase.
    static const char* const kPhases[] = {"down", "move", "up", "scroll", "cancel"};
    std::string note = std::string(kPhases[static_cast<int>(e.phase)]) + " " +
                       std::to_string(e.pointer) + " " + std::to_string(int(e.position.x)) + "," +
                       std::to_string(int(e.position.y));
    if (e.phase == Phase::kScroll) note += " by " + std::to_string(int(e.scroll.y));
    notes.push_back(note);
  }
  std::vector<std::string> notes;
};

// `which` tells a real mouse from the mouse events that SDL makes out of touches; 0 stands for an
// ordinary mouse here.
SDL_Event Button(bool down, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.which = which;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event Motion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = 3;
  return e;
}

// SDL gives finger positions as fractions of the window, unlike the mouse's pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event Wheel(int x, int y, float notches, bool flipped) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.mouseX = x;
  e.wheel.mouseY = y;
  e.wheel.preciseY = notches;
  e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
  return e;
}

class PointerRouterTest : public ::testing::Test {
 protected:
  bool Handle(const SDL_Event& e) { return router.Handle(e, {1000, 500}); }
  using Notes = std::vector<std::string>;
  Target target;
  // The router refers to the target, so the target is declared first: members are built in this
  // order and destroyed in reverse.
  PointerRouter router{target, true};
};

TEST_F(PointerRouterTest, ACapturedMouseLooksAndItsButtonsAreTheGames) {
  EXPECT_TRUE(router.MouseLook());
  EXPECT_FALSE(Handle(Button(true, 100, 100)));
  EXPECT_FALSE(Handle(Motion(120, 100)));
  EXPECT_FALSE(Handle(Button(false, 120, 100)));
  EXPECT_FALSE(Handle(Wheel(100, 100, 1, false)));
  EXPECT_TRUE(target.notes.empty());
}

TEST_F(PointerRouterTest, AFreeCursorClicksTheInterfaceAndElsewhereCapturesAgain) {
  router.FreeCursor();
  EXPECT_FALSE(router.MouseLook());
  EXPECT_TRUE(Handle(Button(true, 100, 100)));
  EXPECT_TRUE(Handle(Motion(130, 110)));
  EXPECT_TRUE(Handle(Button(false, 130, 110)));
  // Only the left button acts as a pointer; the right one is left alone even over the interface.
  EXPECT_FALSE(Handle(Button(true, 100, 100, 0, SDL_BUTTON_RIGHT)));
  EXPECT_TRUE(Handle(Wheel(100, 100, 1, false)));
  EXPECT_FALSE(Handle(Wheel(800, 100, 1, false)));  // not over the interface
  EXPECT_EQ(target.notes,
            (Notes{"down 0 100,100", "move 0 130,110", "up 0 130,110", "scroll 0 100,100 by 1"}));
  // A click beside the interface takes the mouse back for looking; it is no pointer and no
  // shot.
  EXPECT_TRUE(Handle(Button(true, 800, 100)));
  // The press itself was used up, so the game doesn't see it as a shot. Its release below finds no
  // pointer held and passes through.
  EXPECT_TRUE(router.MouseLook());
  EXPECT_EQ(target.notes.size(), 4U);
  EXPECT_FALSE(Handle(Button(false, 800, 100)));
}

TEST_F(PointerRouterTest, PointingMakesTheMouseAFingerAnywhere) {
  router.TogglePointing();
  EXPECT_TRUE(router.Pointing());
  EXPECT_FALSE(router.MouseLook());
  EXPECT_FALSE(Handle(Motion(10, 10)));  // no press, no pointer
  Handle(Button(true, 800, 400));
  Handle(Motion(820, 400));
  Handle(Button(false, 820, 400));
  // A flipped wheel reports the opposite sign, so 2 notches arrive as -2. In this mode the
  // position need not be over the interface: 800 lies outside the covered half.
  Handle(Wheel(800, 400, 2, true));
  EXPECT_EQ(target.notes,
            (Notes{"down 0 800,400", "move 0 820,400", "up 0 820,400", "scroll 0 800,400 by -2"}));
  // Switching back while held lets go without a click.
  target.notes.clear();
  Handle(Button(true, 100, 100));
  router.TogglePointing();
  EXPECT_TRUE(router.MouseLook());
  // A cancel carries no position of its own, so it reads 0,0. An "up" here would have counted as a
  // click.
  EXPECT_EQ(target.notes, (Notes{"down 0 100,100", "cancel 0 0,0"}));
  EXPECT_FALSE(Handle(Button(false, 100, 100)));
}

TEST_F(PointerRouterTest, TouchesAreFingersInEveryModeAndTheirMouseEchoesAreLeftOut) {
  EXPECT_TRUE(Handle(Finger(SDL_FINGERDOWN, 7, 0.5F, 0.5F)));
  // SDL marks the mouse event it makes from a touch with this id. Taking it as well would press
  // twice for one finger.
  EXPECT_FALSE(Handle(Button(true, 500, 250, SDL_TOUCH_MOUSEID)));
  Handle(Finger(SDL_FINGERMOTION, 7, 0.6F, 0.5F));
  Handle(Finger(SDL_FINGERDOWN, 9, 0.1F, 0.1F));
  Handle(Finger(SDL_FINGERUP, 7, 0.6F, 0.5F));
  Handle(Finger(SDL_FINGERMOTION, 7, 0.7F, 0.5F));  // lifted: nothing
  router.CancelAll();
  // Finger ids are moved up by one because pointer 0 is the mouse: 7 becomes 8 and 9 becomes 10.
  // Positions are scaled to the window: 0.6 * 1000 = 600 and 0.5 * 500 = 250. Only finger 9 is
  // still down at the end, so it alone is cancelled.
  EXPECT_EQ(target.notes, (Notes{"down 8 500,250", "move 8 600,250", "down 10 100,50",
                                 "up 8 600,250", "cancel 10 0,0"}));
}

}  // namespace
