/*
 * Gathers what a navigation mesh is built from out of a live scene. The first island ground with
 * terrain and a filled height field supplies the terrain, its tagged child boxes supply the water,
 * and then the colliders of the whole scene are filtered and turned into triangles or prisms. The
 * result also carries a handle to the ground's object.
 */
#include "engine/navigation/island_geometry.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/character/island_ground.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/height_field_collider.h"
#include "engine/physics/mesh_collider.h"

namespace engine::navigation {

namespace {

// The lengths of the matrix's three axis columns, so a mirrored axis counts as positive.
glm::vec3 WorldScale(const glm::mat4& m) {
  return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

// The height field is refused because it enters as terrain; AddCollider would otherwise turn it
// into a prism filling its whole bounds.
bool IsStaticSolid(const physics::Collider& c) {
  return c.IsEnabled() && !c.IsTrigger() && c.AttachedRigidBody() == nullptr &&
         dynamic_cast<const physics::HeightFieldCollider*>(&c) == nullptr &&
         c.Object().GetComponent<NavigationPassable>() == nullptr;
}

void AddCollider(const physics::Collider& c, NavGeometry& geometry) {
  const Transform& t = c.Object().GetTransform();
  const glm::mat4 world = t.WorldMatrix();
  if (const auto* box = dynamic_cast<const physics::BoxCollider*>(&c)) {
    const glm::vec3 centre(world * glm::vec4(box->Center(), 1.0F));
    geometry.AddBox(centre, box->Size() * WorldScale(world), t.Rotation());
  } else if (const auto* mesh = dynamic_cast<const physics::MeshCollider*>(&c)) {
    if (mesh->HasData()) {
      // The centre is an offset in the collider's own space, so it is applied before the object's
      // scale and rotation.
      geometry.AddTriangles(mesh->Vertices(), mesh->Indices(),
                            glm::translate(world, mesh->Center()));
    }
  } else {
    // Spheres and capsules: an upright prism over their bounds.
    const physics::Aabb b = c.Bounds();
    geometry.AddUprightPrism({b.min, b.max});
  }
}

}  // namespace

void AddStaticColliders(Scene& scene, NavGeometry& geometry) {
  for (const physics::Collider* c : scene.FindComponents<physics::Collider>()) {
    if (IsStaticSolid(*c)) AddCollider(*c, geometry);
  }
}

std::optional<IslandGeometry> GatherIslandGeometry(Scene& scene) {
  for (character::IslandGround* ground : scene.FindComponents<character::IslandGround>()) {
    if (!ground->HasTerrain()) continue;
    const auto* field = ground->Object().GetComponent<physics::HeightFieldCollider>();
    // A ground without height data is skipped and the next one gets its chance.
    if (!field || !field->HasData()) continue;
    IslandGeometry out;
    out.island = ground->Object().Handle();
    out.geometry.SetTerrain(HeightField(field->Columns(), field->Rows(), field->CellSize(),
                                        field->Origin(), field->Heights()),
                            ground->GetTransform().Position());
    for (const GameObject* child : ground->Object().Children()) {
      if (child->Tag() != ground->waterTag) continue;
      if (const auto* box = child->GetComponent<physics::BoxCollider>()) {
        const physics::Aabb b = box->Bounds();
        out.geometry.AddWater({b.min, b.max});
      }
    }
    AddStaticColliders(scene, out.geometry);
    return out;
  }
  // Reached when no ground qualified; the scene's other colliders alone make no island.
  return std::nullopt;
}

}  // namespace engine::navigation
