/*
 * Takes six inward-facing planes out of a clip matrix and tests spheres and boxes against them; a
 * shape is rejected once it lies wholly behind one plane.
 */
#include "app/render/frustum.h"

namespace Keldara::Render {

Frustum::Frustum(const glm::mat4& m) {
  // Rows of the matrix (glm stores columns).
  auto row = [&m](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  planes_ = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
             row(3) - row(1), row(3) + row(2), row(3) - row(2)};
  // Unit normals make the plane equation a true distance, which SphereVisible compares with the
  // radius.
  for (glm::vec4& p : planes_) p /= glm::length(glm::vec3(p));
}

bool Frustum::SphereVisible(glm::vec3 centre, float radius) const {
  for (const glm::vec4& p : planes_) {
    if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
  }
  return true;
}

bool Frustum::BoxVisible(glm::vec3 min, glm::vec3 max) const {
  for (const glm::vec4& p : planes_) {
    // The corner furthest along the plane's normal.
    const glm::vec3 far(p.x >= 0 ? max.x : min.x, p.y >= 0 ? max.y : min.y,
                        p.z >= 0 ? max.z : min.z);
    if (glm::dot(glm::vec3(p), far) + p.w < 0) return false;
  }
  return true;
}

}  // namespace Keldara::Render
