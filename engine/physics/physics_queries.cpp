// Ray casts, sphere casts, overlaps and closest points of the physics world.

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "engine/physics/physics_world.h"
#include "engine/physics/world_impl.h"

namespace engine::physics {

namespace {

// Bullet callbacks that only see the colliders the query asks for, and skip colliders that
// cannot touch the query's bounds (`reach`, when set).
template <typename Base>
struct Filtered : Base {
  template <typename... A>
  explicit Filtered(QueryFilter f, A&&... args) : Base(std::forward<A>(args)...), filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!filter.Accepts(object)) return false;
    return !reach || EntryOf(object)->collider->MayTouch(*reach);
  }
  QueryFilter filter;
  std::optional<Aabb> reach;
};

Aabb BoundsOf(const btCollisionShape& shape, const btTransform& pose) {
  btVector3 lo;
  btVector3 hi;
  shape.getAabb(pose, lo, hi);
  return {ToGlm(lo), ToGlm(hi)};
}

// The box a sphere sweeps through.
Aabb SweptBounds(const glm::vec3& from, const glm::vec3& to, float radius) {
  return {glm::min(from, to) - glm::vec3(radius), glm::max(from, to) + glm::vec3(radius)};
}

RaycastHit MakeHit(const btCollisionObject* object, const btVector3& point, const btVector3& normal,
                   float distance) {
  Collider* collider = EntryOf(object)->collider;
  const btVector3 n = normal.fuzzyZero() ? normal : normal.normalized();
  return {collider, &collider->Object(), collider->AttachedRigidBody(), ToGlm(point), ToGlm(n),
          distance};
}

// A usable direction and length, or false for a zero direction or length.
bool Segment(const glm::vec3& direction, float maxDistance, glm::vec3& unit, float& length) {
  const float norm = glm::length(direction);
  if (!(norm > 1e-8F) || !(maxDistance > 0.0F)) return false;
  unit = direction / norm;
  length = std::min(maxDistance, kMaxQueryDistance);
  return true;
}

// Keeps one entry per collider, at the smallest fraction met.
void KeepNearest(std::vector<RaycastHit>& hits, const btCollisionObject* object, btScalar fraction,
                 const btVector3& point, const btVector3& normal) {
  Collider* collider = EntryOf(object)->collider;
  const auto it = std::find_if(hits.begin(), hits.end(),
                               [collider](const RaycastHit& h) { return h.collider == collider; });
  if (it != hits.end() && !(fraction < it->distance)) return;
  RaycastHit hit{collider,     &collider->Object(), collider->AttachedRigidBody(),
                 ToGlm(point), ToGlm(normal),       fraction};
  if (it != hits.end()) {
    *it = hit;
  } else {
    hits.push_back(hit);
  }
}

// Every collider a ray passes, at its nearest hit, into the caller's buffer: while the ray
// runs, `distance` holds the hit fraction and `normal` the raw normal.
struct AllHits : btCollisionWorld::RayResultCallback {
  explicit AllHits(std::vector<RaycastHit>& hits) : hits(hits) {}
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const btCollisionObject* o = r.m_collisionObject;
    const btVector3 normal = normalInWorldSpace
                                 ? r.m_hitNormalLocal
                                 : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    KeepNearest(hits, o, r.m_hitFraction, btVector3(0, 0, 0), normal);
    m_collisionObject = o;
    return m_closestHitFraction;  // keep going: every hit counts
  }
  std::vector<RaycastHit>& hits;
};

// Every collider a swept shape meets, at its first contact, the same way.
struct AllSweepHits : btCollisionWorld::ConvexResultCallback {
  explicit AllSweepHits(std::vector<RaycastHit>& hits) : hits(hits) {}
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                           bool normalInWorldSpace) override {
    const btCollisionObject* o = r.m_hitCollisionObject;
    const btVector3 normal = normalInWorldSpace
                                 ? r.m_hitNormalLocal
                                 : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    KeepNearest(hits, o, r.m_hitFraction, r.m_hitPointLocal, normal);
    return m_closestHitFraction;
  }
  std::vector<RaycastHit>& hits;
};

// The distinct colliders touching a probe object, into the caller's buffer.
struct Touching : btCollisionWorld::ContactResultCallback {
  Touching(const btCollisionObject* probe, std::vector<Collider*>& found)
      : probe(probe), found(found) {}
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    if (cp.getDistance() > 0.0F) return 0;
    const btCollisionObject* other =
        a->getCollisionObject() == probe ? b->getCollisionObject() : a->getCollisionObject();
    Collider* collider = EntryOf(other)->collider;
    if (std::find(found.begin(), found.end(), collider) == found.end()) found.push_back(collider);
    return 0;
  }
  const btCollisionObject* probe;
  std::vector<Collider*>& found;
};

std::size_t Overlap(const WorldImpl& impl, btCollisionShape& shape, const btTransform& pose,
                    QueryFilter filter, std::vector<Collider*>& found) {
  found.clear();
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(pose);
  Filtered<Touching> callback(filter, &probe, found);
  callback.reach = BoundsOf(shape, pose);
  const_cast<btDiscreteDynamicsWorld&>(impl.world)  // NOLINT: contactTest is not const in Bullet
      .contactTest(&probe, callback);
  return found.size();
}

// Turns the fractions and raw normals kept while a query ran into hits, nearest first.
void FinishHits(std::vector<RaycastHit>& hits, const btVector3& from, const btVector3& to,
                float length, bool pointFromFraction) {
  for (RaycastHit& hit : hits) {
    const float fraction = hit.distance;
    const btVector3 n = ToBt(hit.normal);
    hit.normal = ToGlm(n.fuzzyZero() ? n : n.normalized());
    if (pointFromFraction) hit.point = ToGlm(from.lerp(to, fraction));
    hit.distance = fraction * length;
  }
  std::sort(hits.begin(), hits.end(),
            [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

// Nearest point of a triangle to p (real-time collision detection, Ericson 5.1.5).
btVector3 ClosestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b,
                            const btVector3& c) {
  const btVector3 ab = b - a;
  const btVector3 ac = c - a;
  const btVector3 ap = p - a;
  const btScalar d1 = ab.dot(ap);
  const btScalar d2 = ac.dot(ap);
  if (d1 <= 0 && d2 <= 0) return a;
  const btVector3 bp = p - b;
  const btScalar d3 = ab.dot(bp);
  const btScalar d4 = ac.dot(bp);
  if (d3 >= 0 && d4 <= d3) return b;
  const btScalar vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  const btVector3 cp = p - c;
  const btScalar d5 = ab.dot(cp);
  const btScalar d6 = ac.dot(cp);
  if (d6 >= 0 && d5 <= d6) return c;
  const btScalar vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  const btScalar va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
    return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  }
  const btScalar sum = va + vb + vc;
  if (!(std::abs(sum) > 0)) return a;  // degenerate triangle
  const btScalar denom = 1 / sum;
  return a + ab * (vb * denom) + ac * (vc * denom);
}

struct NearestTriangle final : btTriangleCallback {
  explicit NearestTriangle(const btVector3& p) : point(p) {}
  void processTriangle(btVector3* t, int, int) override {
    const btVector3 q = ClosestOnTriangle(point, t[0], t[1], t[2]);
    const btScalar d2 = (q - point).length2();
    if (d2 < best2) {
      best2 = d2;
      best = q;
    }
  }
  btVector3 point;
  btVector3 best{0, 0, 0};
  btScalar best2 = std::numeric_limits<btScalar>::max();
};

}  // namespace

glm::vec3 ClosestOnConcave(const btConcaveShape& shape, const btTransform& transform,
                           const glm::vec3& point) {
  const btVector3 local = transform.invXform(ToBt(point));
  btVector3 lo;
  btVector3 hi;
  shape.getAabb(btTransform::getIdentity(), lo, hi);
  btVector3 inside = local;
  inside.setMax(lo);
  inside.setMin(hi);
  const btScalar size = (hi - lo).length();
  // Search a box that grows until it holds the nearest triangle found so far: any nearer
  // triangle would have to reach into it.
  btScalar reach = (local - inside).length() + std::max<btScalar>(size * 0.01F, 0.5F);
  const btScalar limit = (local - inside).length() + size + 1;
  NearestTriangle nearest(local);
  for (;;) {
    const btVector3 r(reach, reach, reach);
    shape.processAllTriangles(&nearest, local - r, local + r);
    if (nearest.best2 <= reach * reach || reach > limit) break;
    reach *= 2;
  }
  if (nearest.best2 == std::numeric_limits<btScalar>::max()) return point;
  return ToGlm(transform(nearest.best));
}

QueryFilter WorldImpl::FilterFor(const QueryParams& params) const {
  return {params.mask, AcceptsTriggers(params.triggers), params.ignore};
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float maxDistance, LayerMask mask,
                                                QueryTriggers triggers) const {
  RaycastHit hit;
  if (!Raycast(origin, direction, maxDistance, hit, {mask, triggers})) return std::nullopt;
  return hit;
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           RaycastHit& hit, const QueryParams& params) const {
  glm::vec3 unit;
  float length = 0;
  if (!Segment(direction, maxDistance, unit, length)) return false;
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + unit * length);
  Filtered<btCollisionWorld::ClosestRayResultCallback> callback(impl_->FilterFor(params), from, to);
  impl_->world.rayTest(from, to, callback);
  if (!callback.hasHit()) return false;
  hit = MakeHit(callback.m_collisionObject, callback.m_hitPointWorld, callback.m_hitNormalWorld,
                callback.m_closestHitFraction * length);
  return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const glm::vec3& origin,
                                                 const glm::vec3& direction, float maxDistance,
                                                 LayerMask mask, QueryTriggers triggers) const {
  std::vector<RaycastHit> hits;
  RaycastAll(origin, direction, maxDistance, hits, {mask, triggers});
  return hits;
}

std::size_t PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                     float maxDistance, std::vector<RaycastHit>& hits,
                                     const QueryParams& params) const {
  hits.clear();
  glm::vec3 unit;
  float length = 0;
  if (!Segment(direction, maxDistance, unit, length)) return 0;
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + unit * length);
  Filtered<AllHits> callback(impl_->FilterFor(params), hits);
  impl_->world.rayTest(from, to, callback);
  FinishHits(hits, from, to, length, true);
  return hits.size();
}

std::optional<RaycastHit> PhysicsWorld::Linecast(const glm::vec3& start, const glm::vec3& end,
                                                 LayerMask mask, QueryTriggers triggers) const {
  return Raycast(start, end - start, glm::length(end - start), mask, triggers);
}

std::optional<RaycastHit> PhysicsWorld::SphereCast(const glm::vec3& origin, float radius,
                                                   const glm::vec3& direction, float maxDistance,
                                                   LayerMask mask, QueryTriggers triggers) const {
  RaycastHit hit;
  if (!SphereCast(origin, radius, direction, maxDistance, hit, {mask, triggers})) {
    return std::nullopt;
  }
  return hit;
}

bool PhysicsWorld::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                              float maxDistance, RaycastHit& hit, const QueryParams& params) const {
  glm::vec3 unit;
  float length = 0;
  if (!Segment(direction, maxDistance, unit, length)) return false;
  btSphereShape sphere(std::max(radius, 0.0F));
  const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
  const btTransform to(btQuaternion::getIdentity(), ToBt(origin + unit * length));
  Filtered<btCollisionWorld::ClosestConvexResultCallback> callback(
      impl_->FilterFor(params), from.getOrigin(), to.getOrigin());
  callback.reach = SweptBounds(origin, origin + unit * length, sphere.getRadius());
  impl_->world.convexSweepTest(&sphere, from, to, callback);
  if (!callback.hasHit()) return false;
  hit = MakeHit(callback.m_hitCollisionObject, callback.m_hitPointWorld, callback.m_hitNormalWorld,
                callback.m_closestHitFraction * length);
  return true;
}

std::vector<RaycastHit> PhysicsWorld::SphereCastAll(const glm::vec3& origin, float radius,
                                                    const glm::vec3& direction, float maxDistance,
                                                    LayerMask mask, QueryTriggers triggers) const {
  std::vector<RaycastHit> hits;
  SphereCastAll(origin, radius, direction, maxDistance, hits, {mask, triggers});
  return hits;
}

std::size_t PhysicsWorld::SphereCastAll(const glm::vec3& origin, float radius,
                                        const glm::vec3& direction, float maxDistance,
                                        std::vector<RaycastHit>& hits,
                                        const QueryParams& params) const {
  hits.clear();
  glm::vec3 unit;
  float length = 0;
  if (!Segment(direction, maxDistance, unit, length)) return 0;
  btSphereShape sphere(std::max(radius, 0.0F));
  const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
  const btTransform to(btQuaternion::getIdentity(), ToBt(origin + unit * length));
  Filtered<AllSweepHits> callback(impl_->FilterFor(params), hits);
  callback.reach = SweptBounds(origin, origin + unit * length, sphere.getRadius());
  impl_->world.convexSweepTest(&sphere, from, to, callback);
  FinishHits(hits, from.getOrigin(), to.getOrigin(), length, false);
  return hits.size();
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius,
                                                   LayerMask mask, QueryTriggers triggers) const {
  std::vector<Collider*> found;
  OverlapSphere(center, radius, found, {mask, triggers});
  return found;
}

std::size_t PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius,
                                        std::vector<Collider*>& found,
                                        const QueryParams& params) const {
  btSphereShape sphere(std::max(radius, 0.0F));
  return Overlap(*impl_, sphere, btTransform(btQuaternion::getIdentity(), ToBt(center)),
                 impl_->FilterFor(params), found);
}

std::vector<Collider*> PhysicsWorld::OverlapCapsule(const glm::vec3& point0,
                                                    const glm::vec3& point1, float radius,
                                                    LayerMask mask, QueryTriggers triggers) const {
  std::vector<Collider*> found;
  OverlapCapsule(point0, point1, radius, found, {mask, triggers});
  return found;
}

std::size_t PhysicsWorld::OverlapCapsule(const glm::vec3& point0, const glm::vec3& point1,
                                         float radius, std::vector<Collider*>& found,
                                         const QueryParams& params) const {
  const glm::vec3 axis = point1 - point0;
  const float length = glm::length(axis);
  // The capsule shape lies along y; turn y onto the segment.
  const glm::quat turn = length > 1e-6F ? glm::quat(glm::vec3(0.0F, 1.0F, 0.0F), axis / length)
                                        : glm::quat(1.0F, 0.0F, 0.0F, 0.0F);
  btCapsuleShape capsule(std::max(radius, 0.0F), length);
  return Overlap(*impl_, capsule, btTransform(ToBt(turn), ToBt((point0 + point1) * 0.5F)),
                 impl_->FilterFor(params), found);
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const glm::vec3& center,
                                                const glm::vec3& halfExtents,
                                                const glm::quat& rotation, LayerMask mask,
                                                QueryTriggers triggers) const {
  std::vector<Collider*> found;
  OverlapBox(center, halfExtents, rotation, found, {mask, triggers});
  return found;
}

std::size_t PhysicsWorld::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                     const glm::quat& rotation, std::vector<Collider*>& found,
                                     const QueryParams& params) const {
  const glm::vec3 half = glm::abs(halfExtents);
  btBoxShape box(ToBt(half));
  box.setMargin(std::min(box.getMargin(), std::min({half.x, half.y, half.z})));
  return Overlap(*impl_, box, btTransform(ToBt(rotation), ToBt(center)), impl_->FilterFor(params),
                 found);
}

}  // namespace engine::physics
