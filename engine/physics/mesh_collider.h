#pragma once
// A triangle-mesh collider for static geometry (building pieces, rocks, props). The mesh is
// in the object's local space; the collider keeps its own copy and builds the search tree
// once per mesh, so enabling, disabling and scaling stay cheap. It is always static: a
// dynamic body on it moves as kinematic.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/collider.h"

class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;

namespace engine::physics {

// A mesh as content writes it: {"vertices": [[x, y, z], ...], "indices": [0, 1, 2, ...]}.
struct TriangleMesh {
  std::vector<glm::vec3> vertices;
  std::vector<std::uint32_t> indices;
};

class MeshCollider final : public Collider {
 public:
  MeshCollider();
  ~MeshCollider() override;

  // Replaces the mesh: three indices per triangle. Throws std::invalid_argument for an
  // empty mesh, an index count that is not a multiple of 3, an index past the vertices or a
  // vertex that is not finite.
  void SetMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices);

  TriangleMesh Triangles() const { return {vertices_, indices_}; }
  void SetTriangles(TriangleMesh mesh) {
    SetMesh(std::move(mesh.vertices), std::move(mesh.indices));
  }

  bool HasData() const { return !indices_.empty(); }
  const std::vector<glm::vec3>& Vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& Indices() const { return indices_; }

  glm::vec3 ClosestPoint(const glm::vec3& point) const override;

 private:
  std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) const override;
  bool IsConcave() const override { return true; }

  std::vector<glm::vec3> vertices_;
  std::vector<std::uint32_t> indices_;
  std::unique_ptr<btTriangleIndexVertexArray> mesh_;
  std::unique_ptr<btBvhTriangleMeshShape> tree_;
};

}  // namespace engine::physics
