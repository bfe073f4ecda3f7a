/*
 * Update turns the pose by the look axes first and moves it along the turned axes afterwards, so a
 * frame's movement follows that frame's look. View builds its rotation from the same pose.
 */
#include "app/client/free_camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace Keldara::Client {

namespace {

// Yaw turns about world up and pitch about the yawed right axis, so the view gets no roll.
glm::mat3 Rotation(const FreeCameraPose& pose) {
  const glm::mat4 yaw = glm::rotate(glm::mat4(1.0F), glm::radians(pose.yaw), glm::vec3(0, 1, 0));
  return glm::mat3(glm::rotate(yaw, glm::radians(pose.pitch), glm::vec3(1, 0, 0)));
}

}  // namespace

void FreeCamera::Update(const InputState& input, float seconds) {
  pose_.yaw -= input.Axis("Mouse X") * kTurnPerUnit;
  pose_.pitch = std::clamp(pose_.pitch + input.Axis("Mouse Y") * kTurnPerUnit, -89.0F, 89.0F);
  const glm::mat3 r = Rotation(pose_);
  glm::vec3 move = r * glm::vec3(input.Axis("Horizontal"), 0, -input.Axis("Vertical"));
  // Added after the rotation, so rising and sinking follow world up.
  move.y += static_cast<float>(input.Button("Jump")) - static_cast<float>(input.Button("Crouch"));
  // W with D measures 1.41 and is cut to 1; a half-tilted stick stays slower.
  if (glm::length(move) > 1) move = glm::normalize(move);
  const float speed = kSpeed * (input.Button("Run") ? kRunFactor : 1.0F);
  pose_.position += move * speed * seconds;
}

Render::RenderView FreeCamera::View(const engine::CameraLens& lens) const {
  return {pose_.position, Rotation(pose_), lens};
}

}  // namespace Keldara::Client
