#pragma once
// Colliders: components that give their object a shape in the physics world. A collider
// follows its object's transform (position, rotation and scale), offset by `Center` in the
// object's local space, and takes the object's layer. It is in the world exactly while it
// is active and enabled; disabling or destroying it takes it out at once, and with it every
// contact and trigger overlap it had (those end with their exit calls).
//
// A trigger collider has no collision response: bodies pass through it, and it reports
// `ITriggerListener` enter and exit calls instead. A trigger overlap is reported when at
// least one of the two colliders belongs to a `RigidBody` (kinematic is enough), so a
// moving character needs a kinematic body to set zones off; static scenery never does.
//
// Colliders without a body that are moved by their transform are picked up at the start of
// each physics step; `PhysicsWorld::SyncTransforms` does it at once for queries.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>

#include "engine/core/enum_names.h"
#include "engine/core/object.h"

class btCollisionShape;

namespace engine::physics {

class PhysicsWorld;
class RigidBody;
struct WorldImpl;
struct ColliderEntry;

// An axis-aligned box in world space.
struct Aabb {
  glm::vec3 min{0.0F};
  glm::vec3 max{0.0F};
  glm::vec3 Center() const { return (min + max) * 0.5F; }
  glm::vec3 Size() const { return max - min; }
};

class Collider : public Component {
 public:
  ~Collider() override;

  bool IsTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);
  // Offset of the shape's centre from the object's origin, in the object's local space.
  glm::vec3 Center() const { return center_; }
  void SetCenter(const glm::vec3& center);

  // The body that moves this collider: the nearest enabled `RigidBody` on its object or
  // above it; null for static scenery.
  RigidBody* AttachedRigidBody() const;
  bool IsInWorld() const { return entry_ != nullptr; }
  PhysicsWorld* World() const { return world_; }

  // World bounds of the shape at its current pose (exact for boxes, spheres and capsules).
  Aabb Bounds() const;
  // The point of the shape nearest to `point`; `point` itself when it lies inside a box,
  // sphere or capsule. Height fields and meshes answer the nearest surface point.
  virtual glm::vec3 ClosestPoint(const glm::vec3& point) const = 0;
  // A quick test that may answer true for shapes that do not touch the box but never false
  // for one that does; lets shape queries skip a terrain far below or above them.
  virtual bool MayTouch(const Aabb& box) const {
    (void)box;
    return true;
  }

 protected:
  Collider() = default;

  void OnEnabled() override;
  void OnDisabled() override;

  // Derived colliders call this after a change of their shape's size or data.
  void ShapeChanged();
  // Leaves the world now; a derived collider whose shape borrows its own members calls it
  // from its destructor.
  void Detach();

  // The world pose of the shape's centre (object pose, `Center` and the shape's own
  // origin), and the object's world scale (absolute).
  struct ShapePose {
    glm::vec3 position{0.0F};
    glm::quat rotation{1.0F, 0.0F, 0.0F, 0.0F};
    glm::vec3 scale{1.0F};
  };
  ShapePose CurrentShapePose() const;
  // The nearest surface point of a mesh or height-field shape, using the world's copy of
  // the shape when the collider is in the world.
  glm::vec3 ClosestOnConcaveShape(const glm::vec3& point) const;

 private:
  friend class PhysicsWorld;
  friend struct WorldImpl;

  // A new Bullet shape for the given world scale; null while the collider has no shape yet
  // (a height field or mesh without data).
  virtual std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) const = 0;
  // Offset of the Bullet shape's centre from the collider's own origin, before scaling
  // (a height field's shape is centred on its grid and mid-height).
  virtual glm::vec3 ShapeOrigin() const { return glm::vec3(0.0F); }
  // Shapes that cannot move under a dynamic body (meshes, height fields).
  virtual bool IsConcave() const { return false; }

  PhysicsWorld* world_ = nullptr;
  ColliderEntry* entry_ = nullptr;
  glm::vec3 center_{0.0F};
  bool isTrigger_ = false;
};

class BoxCollider final : public Collider {
 public:
  // Full edge lengths in the object's local space.
  glm::vec3 Size() const { return size_; }
  void SetSize(const glm::vec3& size);
  glm::vec3 ClosestPoint(const glm::vec3& point) const override;

 private:
  std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) const override;
  glm::vec3 size_{1.0F};
};

class SphereCollider final : public Collider {
 public:
  float Radius() const { return radius_; }
  void SetRadius(float radius);
  glm::vec3 ClosestPoint(const glm::vec3& point) const override;

 private:
  std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) const override;
  float radius_ = 0.5F;
};

enum class Axis : std::uint8_t { X = 0, Y = 1, Z = 2 };

}  // namespace engine::physics

template <>
struct engine::EnumTable<engine::physics::Axis> {
  static constexpr std::pair<engine::physics::Axis, std::string_view> entries[] = {
      {engine::physics::Axis::X, "X"},
      {engine::physics::Axis::Y, "Y"},
      {engine::physics::Axis::Z, "Z"}};
};

namespace engine::physics {

class CapsuleCollider final : public Collider {
 public:
  float Radius() const { return radius_; }
  void SetRadius(float radius);
  // Total height from tip to tip (at least twice the radius in effect).
  float Height() const { return height_; }
  void SetHeight(float height);
  Axis Direction() const { return direction_; }
  // Throws std::invalid_argument for a value that is not X, Y or Z.
  void SetDirection(Axis axis);
  glm::vec3 ClosestPoint(const glm::vec3& point) const override;

 private:
  std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) const override;
  float ScaledRadius(const glm::vec3& scale) const;
  float ScaledHalfSegment(const glm::vec3& scale) const;
  float radius_ = 0.5F;
  float height_ = 2.0F;
  Axis direction_ = Axis::Y;
};

}  // namespace engine::physics
