#pragma once
// The Bullet side of the physics world, shared by the physics sources only (it includes
// Bullet; nothing outside engine/physics includes it).

#include <btBulletDynamicsCommon.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine::physics {

inline btVector3 ToBt(const glm::vec3& v) {
  return {v.x, v.y, v.z};
}
inline glm::vec3 ToGlm(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const glm::quat& q) {
  return {q.x, q.y, q.z, q.w};
}
inline glm::quat ToGlm(const btQuaternion& q) {
  return {q.w(), q.x(), q.y(), q.z()};
}

// An object's world position, rotation and (absolute) scale.
struct Pose {
  glm::vec3 position{0.0F};
  glm::quat rotation{1.0F, 0.0F, 0.0F, 0.0F};
  glm::vec3 scale{1.0F};
};
Pose ObjectPose(const GameObject& object);
// Whether two world scales differ by more than rounding: a scale read back from a matrix that
// turns every frame (a walking creature) wobbles in its last bits, which must not rebuild the
// shape at every step.
inline bool ScaleChanged(const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 d = glm::abs(a - b);
  const glm::vec3 m = glm::max(glm::abs(a), glm::abs(b));
  return d.x > 1e-5F * m.x || d.y > 1e-5F * m.y || d.z > 1e-5F * m.z;
}

enum class BodyKind : std::uint8_t { Static, Kinematic, Dynamic };

// One collider in the world.
struct ColliderEntry {
  Collider* collider = nullptr;
  std::uint32_t id = 0;
  std::size_t index = 0;  // in WorldImpl::entries
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btRigidBody> object;
  RigidBody* body = nullptr;  // the body that drives this collider
  BodyKind kind = BodyKind::Static;
  bool trigger = false;
  int layer = 0;                 // the layer the broadphase pairs were made for
  glm::vec3 scale{1.0F};         // the scale the shape was built for
  glm::vec3 lastPosition{0.0F};  // object pose last pushed or written back
  glm::quat lastRotation{1.0F, 0.0F, 0.0F, 0.0F};
  glm::vec3 velocityBeforeStep{0.0F};  // dynamic bodies: what contacts that began saw
  ChangeStamp changed = 0;             // when it last joined the world or moved
  std::uint64_t placement = 0;         // the object transform's version last looked at
};

ColliderEntry* EntryOf(const btCollisionObject* object);
// A collider's object layer, with numbers outside 0..31 read as the default layer.
int LayerOf(const Collider& collider);

// The point of a mesh or height-field shape (at `transform`) nearest to `point`; `point`
// itself when the shape has no triangles.
glm::vec3 ClosestOnConcave(const btConcaveShape& shape, const btTransform& transform,
                           const glm::vec3& point);

// Which colliders a query may report.
struct QueryFilter {
  LayerMask mask = kAllLayers;
  bool triggers = true;
  const GameObject* ignore = nullptr;  // this object and its children
  bool Accepts(const btCollisionObject* object) const;
};

// Broadphase pairs only where something can come of them: see WorldImpl::ShouldPair.
struct PairFilter final : btOverlapFilterCallback {
  explicit PairFilter(const WorldImpl& world) : world(world) {}
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
  const WorldImpl& world;
};

// A touching pair of colliders, keyed by their two entry ids.
struct ContactPair {
  ColliderEntry* a = nullptr;
  ColliderEntry* b = nullptr;
  bool trigger = false;
  // Which sides heard the enter call (and so hear the exit).
  bool toldA = false;
  bool toldB = false;
  glm::vec3 point{0.0F};
  glm::vec3 normalOnB{0.0F};
};

struct PendingContact {
  std::uint64_t key = 0;
  bool enter = false;
  bool done = false;
  ContactPair pair;
  Ref<Collider> a, b;
  bool Involves(std::uint32_t id) const {
    return static_cast<std::uint32_t>(key >> 32) == id || static_cast<std::uint32_t>(key) == id;
  }
};

struct WorldImpl {
  explicit WorldImpl(Engine& engine);
  WorldImpl(const WorldImpl&) = delete;
  WorldImpl& operator=(const WorldImpl&) = delete;
  ~WorldImpl();

  // Colliders and bodies coming and going.
  void AddCollider(Collider& collider);
  // `orderly` is false from destructors: no calls out, no looking at other components.
  void RemoveCollider(Collider& collider, bool orderly);
  void RebuildCollider(Collider& collider);  // new shape or trigger flag
  void MoveCollider(Collider& collider);     // new centre
  void AddBody(RigidBody& body);
  void RemoveBody(RigidBody& body, bool orderly);
  void RebuildBody(RigidBody& body);  // kinematic flag changed
  // Gives the object's live body the best collider of the object.
  void RefreshBinding(GameObject& object);

  // Stepping.
  void SyncTransforms();
  void Step(float seconds);
  void WriteBack();
  void UpdateContacts();
  void DispatchPending();

  bool ShouldPair(const ColliderEntry& a, const ColliderEntry& b) const;
  bool LayersCollide(int a, int b) const { return InMask(collisionMatrix[a], b); }
  // The Bullet transform of a collider's shape for an object pose.
  static btTransform ShapeTransform(const Collider& collider, const Pose& pose);
  QueryFilter FilterFor(const QueryParams& params) const;
  bool AcceptsTriggers(QueryTriggers triggers) const {
    return triggers == QueryTriggers::UseWorldDefault ? queriesHitTriggers
                                                      : triggers == QueryTriggers::Collide;
  }

  Engine& engine;
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  PairFilter pairFilter{*this};
  bool dispatching = false;

  LayerTable layers;
  LayerMask collisionMatrix[kLayerCount];
  bool queriesHitTriggers = true;

  std::vector<std::unique_ptr<ColliderEntry>> entries;
  std::vector<ColliderEntry*> bindingScratch;  // RefreshBinding's list, kept between calls
  std::uint32_t nextId = 1;
  std::unordered_map<std::uint64_t, ContactPair> contacts;
  std::unordered_map<std::uint64_t, ContactPair> touching;  // scratch for the step
  std::vector<PendingContact> pending;
  std::vector<RigidBody*> bodies;  // live bodies, bound to a collider or not
  Subscription stepHook;
  ChangeStamp stamp = 0;  // the latest change

  void Changed(ColliderEntry& entry) { entry.changed = ++stamp; }

  void CreateObject(ColliderEntry& entry);
  void DestroyObject(ColliderEntry& entry, bool wakeTouching);
  void AddToWorld(ColliderEntry& entry);
  void Reinsert(ColliderEntry& entry);  // fresh broadphase pairs
  void PushPose(ColliderEntry& entry, const Pose& pose);
  void ApplyBodySettings(ColliderEntry& entry);
  void SaveBodyState(ColliderEntry& entry);
  void Bind(ColliderEntry& entry, RigidBody* body);
  void WakeTouching(const btCollisionObject* object);
  void ReportNow(const std::vector<PendingContact>& exits);
  void Deliver(const PendingContact& contact);
  static glm::vec3 VelocityBefore(const Collider& collider);
  BodyKind KindFor(const Collider& collider, const RigidBody* body) const;
};

}  // namespace engine::physics
