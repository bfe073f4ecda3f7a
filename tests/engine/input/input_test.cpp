/*
 * Checks that button edges and axis deltas last until the next engine tick, while held buttons and
 * axes keep their state across it. Input is built on the engine, so each test declares the engine
 * first and it is destroyed last.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

namespace {

TEST(Input, PressIsDownForOneFrameAndHeldUntilReleased) {
  engine::Engine e;
  engine::Input input(e);
  input.SetButton("Jump", true);
  EXPECT_TRUE(input.GetButtonDown("Jump"));
  e.Tick(0.016);
  EXPECT_FALSE(input.GetButtonDown("Jump"));
  EXPECT_TRUE(input.GetButton("Jump"));
  input.SetButton("Jump", false);
  EXPECT_TRUE(input.GetButtonUp("Jump"));
  EXPECT_FALSE(input.GetButton("Jump"));
  // A tap within one frame still counts as pressed for that frame.
  input.SetButton("Fire1", true);
  input.SetButton("Fire1", false);
  EXPECT_TRUE(input.GetButton("Fire1"));
  EXPECT_FALSE(input.GetButton("Unknown"));
}

TEST(Input, HeldAxesStayAndDeltasLastOneFrame) {
  engine::Engine e;
  engine::Input input(e);
  input.SetAxis("Vertical", 2.0F);  // clamped
  input.AddAxisDelta("Mouse X", 3.0F);
  input.AddAxisDelta("Mouse X", 1.5F);
  EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 1.0F);
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 4.5F);
  e.Tick(0.016);
  EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 1.0F);
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 0.0F);
  // The axis has already outlived a tick at 1, so only this call can bring it to zero.
  input.ReleaseAll();
  EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 0.0F);
}

}  // namespace
