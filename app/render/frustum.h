#pragma once
// The six planes of a view volume, for skipping what lies outside it.

#include <glm/glm.hpp>

#include <array>

namespace Keldara::Render {

class Frustum {
 public:
  // From a projection times view matrix (OpenGL clip conventions).
  explicit Frustum(const glm::mat4& viewProjection);

  bool SphereVisible(glm::vec3 centre, float radius) const;
  bool BoxVisible(glm::vec3 min, glm::vec3 max) const;

 private:
  std::array<glm::vec4, 6> planes_{};  // inward normals in xyz, distance in w
};

}  // namespace Keldara::Render
