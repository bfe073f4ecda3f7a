/*
 * Checks a triangle mesh, stores it and builds a Bullet search tree over it, which the world's
 * shape then wraps with the object's scale. Each stage borrows the one before by pointer: the
 * scaled shape reads `tree_`, the tree reads `mesh_`, and `mesh_` reads the two vectors. A new
 * mesh therefore replaces all four together, and the old ones live until `ShapeChanged` has
 * returned.
 */
#include "engine/physics/mesh_collider.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/physics/world_impl.h"

namespace engine::physics {

MeshCollider::MeshCollider() = default;

// The base destructor runs only after these members are destroyed, which is too late to let go of
// the shape.
MeshCollider::~MeshCollider() {
  Detach();  // the world's shape borrows `tree_`
}

void MeshCollider::SetMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices) {
  if (vertices.empty() || indices.empty()) throw std::invalid_argument("mesh has no triangles");
  if (indices.size() % 3 != 0) {
    throw std::invalid_argument("mesh index count " + std::to_string(indices.size()) +
                                " is not a multiple of 3");
  }
  for (std::size_t i = 0; i < indices.size(); ++i) {
    // Bullet follows indices into the vertex array without checking them, so a bad one would read
    // outside it.
    if (indices[i] >= vertices.size()) {
      throw std::invalid_argument("mesh index " + std::to_string(i) + " points past the " +
                                  std::to_string(vertices.size()) + " vertices");
    }
  }
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const glm::vec3& v = vertices[i];
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
      throw std::invalid_argument("mesh vertex " + std::to_string(i) + " is not finite");
    }
  }
  // The world's current shape reads the old tree and data until it has swapped shapes.
  const auto oldVertices = std::exchange(vertices_, std::move(vertices));
  const auto oldIndices = std::exchange(indices_, std::move(indices));
  const auto oldTree = std::move(tree_);
  const auto oldMesh = std::move(mesh_);

  // Describes the vectors without copying them, so neither may be resized while the tree exists.
  // Twelve indices make 4 triangles, and each triangle's stride is three 32-bit indices.
  btIndexedMesh part;
  part.m_numTriangles = static_cast<int>(indices_.size() / 3);
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices_.data());
  part.m_triangleIndexStride = 3 * sizeof(std::uint32_t);
  part.m_numVertices = static_cast<int>(vertices_.size());
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices_.data());
  part.m_vertexStride = sizeof(glm::vec3);
  part.m_indexType = PHY_INTEGER;
  part.m_vertexType = PHY_FLOAT;
  mesh_ = std::make_unique<btTriangleIndexVertexArray>();
  mesh_->addIndexedMesh(part, PHY_INTEGER);
  // The flag asks for compressed, quantized tree nodes. The tree is built in unscaled local space.
  tree_ = std::make_unique<btBvhTriangleMeshShape>(mesh_.get(), true);
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(const glm::vec3& scale) const {
  if (!tree_) return nullptr;
  // A thin wrapper applies the scale, so a new scale needs no new tree.
  return std::make_unique<btScaledBvhTriangleMeshShape>(tree_.get(), ToBt(scale));
}

glm::vec3 MeshCollider::ClosestPoint(const glm::vec3& point) const {
  return ClosestOnConcaveShape(point);
}

}  // namespace engine::physics
