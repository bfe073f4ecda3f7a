/*
 * Joins collider components to the physics world and turns their settings into Bullet shapes.
 * Enabling sets world_ and disabling or destruction clears it, while entry_ is only read here; a
 * change of size, direction or trigger state asks the world for a rebuild, and a change of centre
 * only for a move. Bounds and closest-point queries start from the object's present transform, not
 * from a pose held by the world, so they also work for a collider outside the world.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/core/engine.h"
#include "engine/physics/world_impl.h"

namespace engine::physics {

// ---- poses and entries ----

Pose ObjectPose(const GameObject& object) {
  const Transform& t = object.GetTransform();
  // Without a parent the local values are the world values, so the matrix is not needed. Both
  // paths give a scale without sign: abs here, column lengths below.
  if (!object.Parent()) return {t.LocalPosition(), t.LocalRotation(), glm::abs(t.LocalScale())};
  const glm::mat4 m = t.WorldMatrix();
  return {
      glm::vec3(m[3]),
      t.Rotation(),
      {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))}};
}

btTransform WorldImpl::ShapeTransform(const Collider& collider, const Pose& pose) {
  // Both offsets are in unscaled local units, so they are scaled first and rotated after. A centre
  // of (1, 0, 0) at scale 2, turned 90 degrees about Y, ends up at (0, 0, -2) from the object.
  const glm::vec3 offset = (collider.Center() + collider.ShapeOrigin()) * pose.scale;
  return btTransform(ToBt(pose.rotation), ToBt(pose.position + pose.rotation * offset));
}

ColliderEntry* EntryOf(const btCollisionObject* object) {
  // The cast is unchecked: a user pointer that is not null must point to a ColliderEntry.
  return object ? static_cast<ColliderEntry*>(object->getUserPointer()) : nullptr;
}

int LayerOf(const Collider& collider) {
  const int layer = collider.Object().Layer();
  return layer >= 0 && layer < kLayerCount ? layer : kDefaultLayer;
}

// ---- Collider ----

Collider::~Collider() {
  // The derived part is already destroyed here, so CreateShape can no longer be called. If a
  // derived destructor has called Detach before, world_ is null and this does nothing.
  Detach();
}

void Collider::Detach() {
  if (world_ && entry_) world_->impl_->RemoveCollider(*this, false);
  world_ = nullptr;
}

void Collider::OnEnabled() {
  world_ = PhysicsWorld::Find(GetEngine());
  if (!world_) {
    // With world_ left null, the setters only store their values and OnDisabled does nothing,
    // until the collider is enabled again.
    GetEngine().GetLog().Error("Collider on \"" + Object().Path() +
                               "\" has no physics world to join");
    return;
  }
  world_->impl_->AddCollider(*this);
}

void Collider::OnDisabled() {
  // Cleared first: an exit call made while leaving may destroy this collider.
  PhysicsWorld* world = std::exchange(world_, nullptr);
  // Uses the local copy and touches no member afterwards, because this collider may be gone when
  // the call returns.
  if (world && entry_) world->impl_->RemoveCollider(*this, true);
}

void Collider::SetTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  if (world_) world_->impl_->RebuildCollider(*this);
}

void Collider::SetCenter(const glm::vec3& center) {
  if (center_ == center) return;
  center_ = center;
  // The centre changes where the shape is, not the shape itself, so the existing entry is moved
  // instead of rebuilt.
  if (world_ && entry_) world_->impl_->MoveCollider(*this);
}

void Collider::ShapeChanged() {
  // Unlike SetCenter, this does not test entry_: a collider that is in a world but has no entry
  // must still reach RebuildCollider when its data changes.
  if (world_) world_->impl_->RebuildCollider(*this);
}

RigidBody* Collider::AttachedRigidBody() const {
  // Asked for every hit of every query: walk the components without making a list.
  RigidBody* found = nullptr;
  // Inactive or disabled bodies are passed over and the search goes on upwards. On an object with
  // several enabled bodies the first one visited wins.
  for (const GameObject* o = &Object(); o && !found; o = o->Parent()) {
    o->ForEachComponent([&found](Component& c) {
      auto* body = dynamic_cast<RigidBody*>(&c);
      if (!found && body && body->IsActiveAndEnabled()) found = body;
    });
  }
  return found;
}

Collider::ShapePose Collider::CurrentShapePose() const {
  const Pose pose = ObjectPose(Object());
  const glm::vec3 offset = (center_ + ShapeOrigin()) * pose.scale;
  return {pose.position + pose.rotation * offset, pose.rotation, pose.scale};
}

glm::vec3 Collider::ClosestOnConcaveShape(const glm::vec3& point) const {
  const Pose pose = ObjectPose(Object());
  // A shape is built for one scale, so the world's copy serves only while the scale is unchanged;
  // otherwise a temporary one is built for this call. The casts require a derived collider whose
  // CreateShape gives a btConcaveShape.
  if (entry_ && entry_->scale == pose.scale) {
    return ClosestOnConcave(static_cast<const btConcaveShape&>(*entry_->shape),
                            WorldImpl::ShapeTransform(*this, pose), point);
  }
  const auto shape = CreateShape(pose.scale);
  if (!shape) return point;
  return ClosestOnConcave(static_cast<const btConcaveShape&>(*shape),
                          WorldImpl::ShapeTransform(*this, pose), point);
}

Aabb Collider::Bounds() const {
  btVector3 min;
  btVector3 max;
  const Pose pose = ObjectPose(Object());
  if (entry_ && entry_->scale == pose.scale) {
    entry_->shape->getAabb(WorldImpl::ShapeTransform(*this, pose), min, max);
    return {ToGlm(min), ToGlm(max)};
  }
  const auto shape = CreateShape(pose.scale);
  // Without a shape the bounds shrink to a box of zero size at the object's position.
  if (!shape) return {pose.position, pose.position};
  shape->getAabb(WorldImpl::ShapeTransform(*this, pose), min, max);
  return {ToGlm(min), ToGlm(max)};
}

// ---- BoxCollider ----

void BoxCollider::SetSize(const glm::vec3& size) {
  // Cleaned before the comparison, so setting (-2, 1, 1) over a stored (2, 1, 1) causes no
  // rebuild.
  const glm::vec3 clean = glm::max(glm::abs(size), glm::vec3(0.0F));
  if (clean == size_) return;
  size_ = clean;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const glm::vec3& scale) const {
  // Bullet takes half extents: an edge of 2 at scale 3 gives 3.
  const glm::vec3 half = size_ * scale * 0.5F;
  auto box = std::make_unique<btBoxShape>(ToBt(half));
  // The margin lies inside the box; a box thinner than the default margin needs less.
  box->setMargin(std::min(box->getMargin(), std::min({half.x, half.y, half.z})));
  return box;
}

glm::vec3 BoxCollider::ClosestPoint(const glm::vec3& point) const {
  const ShapePose pose = CurrentShapePose();
  const glm::vec3 half = size_ * pose.scale * 0.5F;
  // In the box's own axes the nearest point is a clamp per axis: with half extents of 1, (3, 0.5,
  // 0) becomes (1, 0.5, 0).
  const glm::vec3 local = glm::inverse(pose.rotation) * (point - pose.position);
  return pose.position + pose.rotation * glm::clamp(local, -half, half);
}

// ---- SphereCollider ----

namespace {
float MaxComponent(const glm::vec3& v) {
  return std::max({v.x, v.y, v.z});
}

// The point of a ball (centre, radius) nearest to `point`.
glm::vec3 ClosestOnBall(const glm::vec3& center, float radius, const glm::vec3& point) {
  const glm::vec3 d = point - center;
  const float length = glm::length(d);
  // A point at the centre has length 0 and returns here, so the division never sees zero.
  return length <= radius ? point : center + d * (radius / length);
}
}  // namespace

void SphereCollider::SetRadius(float radius) {
  radius = std::max(radius, 0.0F);
  if (radius == radius_) return;
  radius_ = radius;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const glm::vec3& scale) const {
  // A ball cannot be stretched, so the largest axis counts: radius 0.5 at scale (1, 3, 2) gives
  // 1.5. ClosestPoint must use the same rule to agree with this shape.
  return std::make_unique<btSphereShape>(radius_ * MaxComponent(scale));
}

glm::vec3 SphereCollider::ClosestPoint(const glm::vec3& point) const {
  const ShapePose pose = CurrentShapePose();
  return ClosestOnBall(pose.position, radius_ * MaxComponent(pose.scale), point);
}

// ---- CapsuleCollider ----

void CapsuleCollider::SetRadius(float radius) {
  radius = std::max(radius, 0.0F);
  if (radius == radius_) return;
  radius_ = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  height = std::max(height, 0.0F);
  if (height == height_) return;
  height_ = height;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(Axis axis) {
  // The direction is used as an index into a vec3, so a value cast from some other number must not
  // get through.
  if (axis != Axis::X && axis != Axis::Y && axis != Axis::Z) {
    throw std::invalid_argument("capsule direction must be X, Y or Z, got " +
                                std::to_string(static_cast<int>(axis)));
  }
  if (axis == direction_) return;
  direction_ = axis;
  ShapeChanged();
}

float CapsuleCollider::ScaledRadius(const glm::vec3& scale) const {
  const int axis = static_cast<int>(direction_);
  // The two axes across the capsule set its radius. For Y these are Z and X, so radius 0.5 at
  // scale (2, 5, 3) gives 1.5.
  return radius_ * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
}

float CapsuleCollider::ScaledHalfSegment(const glm::vec3& scale) const {
  const float half = height_ * scale[static_cast<int>(direction_)] * 0.5F;
  // Half the distance between the cap centres: height 2 and radius 0.5 at scale 1 leave 0.5. A
  // height below two radii gives 0, and the capsule becomes a sphere.
  return std::max(half - ScaledRadius(scale), 0.0F);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const glm::vec3& scale) const {
  const float radius = ScaledRadius(scale);
  // Bullet's capsule height runs between the cap centres, not from tip to tip.
  const float segment = ScaledHalfSegment(scale) * 2.0F;
  switch (direction_) {
    case Axis::X:
      return std::make_unique<btCapsuleShapeX>(radius, segment);
    case Axis::Z:
      return std::make_unique<btCapsuleShapeZ>(radius, segment);
    case Axis::Y:
      break;
  }
  return std::make_unique<btCapsuleShape>(radius, segment);
}

glm::vec3 CapsuleCollider::ClosestPoint(const glm::vec3& point) const {
  const ShapePose pose = CurrentShapePose();
  glm::vec3 axis(0.0F);
  axis[static_cast<int>(direction_)] = 1.0F;
  const glm::vec3 dir = pose.rotation * axis;
  const float half = ScaledHalfSegment(pose.scale);
  // Finds the nearest point on the segment between the cap centres; the capsule is then treated as
  // a ball around that point.
  const float along = std::clamp(glm::dot(point - pose.position, dir), -half, half);
  return ClosestOnBall(pose.position + dir * along, ScaledRadius(pose.scale), point);
}

}  // namespace engine::physics
