/*
 * Makes the colliders and the rigid body known to the type registry and teaches the field system
 * to read and write a triangle mesh as JSON. RegisterPhysicsTypes is the one entry point and hands
 * the registry on to the collider and rigid body steps. RegisterCollider adds the members that
 * colliders share and returns the builder, so each type chains its own members onto it. The mesh
 * codec comes before the registration because C++ wants a specialization declared before the first
 * use that would instantiate it.
 */
#include "engine/physics/physics_types.h"

#include "engine/physics/collider.h"
#include "engine/physics/height_field_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigid_body.h"

namespace engine {

template <>
struct FieldCodec<physics::TriangleMesh> {
  static void Read(const Json& j, physics::TriangleMesh& out, ReadContext& ctx) {
    // Both keys are present by the time the size is tested, so a size of 2 means there is no third
    // key: a misspelled or extra member is refused rather than ignored.
    if (!j.is_object() || !j.contains("vertices") || !j.contains("indices") || j.size() != 2) {
      throw FieldError(R"(expected {"vertices": [[x, y, z], ...], "indices": [...]})");
    }
    try {
      FieldCodec<std::vector<glm::vec3>>::Read(j["vertices"], out.vertices, ctx);
    } catch (const std::exception& e) {
      // Puts the array's name in front of the inner message, so the error tells which of the two
      // arrays failed.
      throw FieldError(std::string("vertices") + e.what());
    }
    const Json& indices = j["indices"];
    if (!indices.is_array()) throw FieldError("indices: expected an array");
    // The loop below appends, so a mesh that was filled before would otherwise keep its old
    // indices in front of the new ones.
    out.indices.clear();
    for (std::size_t i = 0; i < indices.size(); ++i) {
      // Negative and fractional numbers fail the first test. The range is checked on the 64-bit
      // value because narrowing comes later: 4294967296 would silently become vertex 0.
      if (!indices[i].is_number_unsigned() || indices[i].get<std::uint64_t>() > 0xFFFFFFFFULL) {
        throw FieldError("indices[" + std::to_string(i) + "]: expected a vertex number");
      }
      out.indices.push_back(indices[i].get<std::uint32_t>());
    }
  }
  static Json Write(const physics::TriangleMesh& mesh) {
    // Writes exactly the two keys that Read demands, so a third key added here must also be
    // accepted there.
    return Json{{"vertices", FieldCodec<std::vector<glm::vec3>>::Write(mesh.vertices)},
                {"indices", mesh.indices}};
  }
};

}  // namespace engine

namespace engine::physics {

namespace {

// What every collider has: its offset, whether it is a trigger, and what the world knows.
template <typename C>
TypeBuilder<C> RegisterCollider(TypeRegistry& types, const char* name) {
  // C is the concrete collider, while the shared accessors below come from the Collider base, so
  // one template serves every shape.
  auto builder = types.Register<C>(name);
  builder.Field("center", &Collider::Center, &Collider::SetCenter)
      .Field("isTrigger", &Collider::IsTrigger, &Collider::SetTrigger)
      .Property("IsTrigger", &Collider::IsTrigger, &Collider::SetTrigger)
      .Property("IsInWorld", &Collider::IsInWorld);
  return builder;
}

void RegisterColliders(TypeRegistry& types) {
  RegisterCollider<BoxCollider>(types, "BoxCollider")
      .Field("size", &BoxCollider::Size, &BoxCollider::SetSize);
  RegisterCollider<SphereCollider>(types, "SphereCollider")
      .Field("radius", &SphereCollider::Radius, &SphereCollider::SetRadius)
      .Property("Radius", &SphereCollider::Radius, &SphereCollider::SetRadius);
  RegisterCollider<CapsuleCollider>(types, "CapsuleCollider")
      .Field("radius", &CapsuleCollider::Radius, &CapsuleCollider::SetRadius)
      .Field("height", &CapsuleCollider::Height, &CapsuleCollider::SetHeight)
      .Field("direction", &CapsuleCollider::Direction, &CapsuleCollider::SetDirection)
      .Property("Radius", &CapsuleCollider::Radius, &CapsuleCollider::SetRadius)
      .Property("Height", &CapsuleCollider::Height, &CapsuleCollider::SetHeight);
  RegisterCollider<MeshCollider>(types, "MeshCollider")
      .Field("mesh", &MeshCollider::Triangles, &MeshCollider::SetTriangles)
      .Property("HasData", &MeshCollider::HasData);
  // Its grid comes from code (the island ground); content only places or finds it.
  RegisterCollider<HeightFieldCollider>(types, "HeightFieldCollider")
      .Property("HasData", &HeightFieldCollider::HasData)
      .Property("MinHeight", &HeightFieldCollider::MinHeight)
      .Property("MaxHeight", &HeightFieldCollider::MaxHeight);
}

// A Property without a setter, such as IsSleeping, can only be read through the registry.
void RegisterRigidBody(TypeRegistry& types) {
  using B = RigidBody;
  types.Register<B>("RigidBody")
      .Field("mass", &B::Mass, &B::SetMass)
      .Field("isKinematic", &B::IsKinematic, &B::SetKinematic)
      .Field("useGravity", &B::UseGravity, &B::SetUseGravity)
      .Field("drag", &B::Drag, &B::SetDrag)
      .Field("angularDrag", &B::AngularDrag, &B::SetAngularDrag)
      .Field("freezeRotation", &B::FreezeRotation, &B::SetFreezeRotation)
      .Field("velocity", &B::Velocity, &B::SetVelocity)
      .Property("Mass", &B::Mass, &B::SetMass)
      .Property("IsKinematic", &B::IsKinematic, &B::SetKinematic)
      .Property("IsSleeping", &B::IsSleeping)
      .Property("IsSimulated", &B::IsSimulated)
      .Method("WakeUp", &B::WakeUp);
}

}  // namespace

void RegisterPhysicsTypes(TypeRegistry& types) {
  RegisterColliders(types);
  RegisterRigidBody(types);
}

}  // namespace engine::physics
