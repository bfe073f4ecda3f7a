/*
 * Steers the free camera with made-up axes and buttons and fixed time steps, then checks the pose
 * it reaches.
 */
#include "app/client/free_camera.h"

#include <gtest/gtest.h>

namespace {

using Keldara::Client::FreeCamera;
using Keldara::Client::InputState;

TEST(FreeCameraTest, FliesWhereItLooks) {
  FreeCamera camera({glm::vec3(0), 0, 0});
  InputState input;
  input.SetAxis("Vertical", 1);
  camera.Update(input, 1);
  EXPECT_NEAR(camera.Pose().position.z, -FreeCamera::kSpeed, 1e-4F);
  input.SetButton("Run", true);
  // Half a second of running adds kSpeed * kRunFactor / 2 to the one second already flown at
  // kSpeed.
  camera.Update(input, 0.5F);
  EXPECT_NEAR(camera.Pose().position.z, -FreeCamera::kSpeed * (1 + FreeCamera::kRunFactor / 2),
              1e-3F);
  // Rising, and the forward direction includes looking up.
  input.SetAxis("Vertical", 0);
  input.SetButton("Run", false);
  input.SetButton("Jump", true);
  camera.Update(input, 1);
  EXPECT_NEAR(camera.Pose().position.y, FreeCamera::kSpeed, 1e-4F);
}

TEST(FreeCameraTest, MouseRightTurnsRightAndPitchStopsShortOfStraightUp) {
  FreeCamera camera;
  InputState input;
  // Dividing by the turn rate makes the axis value worth exactly 60 degrees; yaw falls when
  // turning right.
  input.SetAxis("Mouse X", 60 / FreeCamera::kTurnPerUnit);  // 60 degrees to the right
  input.SetAxis("Mouse Y", 1000);
  camera.Update(input, 0.016F);
  EXPECT_NEAR(camera.Pose().yaw, -60, 1e-3F);
  EXPECT_EQ(camera.Pose().pitch, 89);
  const glm::vec3 forward = camera.View({}).rotation * glm::vec3(0, 0, -1);
  EXPECT_GT(forward.x, 0);  // turned towards +X
  // The sine of 89 degrees is about 0.9998.
  EXPECT_GT(forward.y, 0.99F);
}

}  // namespace
