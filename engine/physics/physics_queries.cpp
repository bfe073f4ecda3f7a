// Ray casts, sphere casts, overlaps and closest points of the physics world.

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "engine/physics/concave_queries.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/world_impl.h"

namespace engine::physics {

namespace {

// Concave colliders a query meets, set aside to be answered by the closed forms of
// concave_queries.h instead of Bullet's per-triangle casts.
struct ConcaveSet {
  // A fixed array keeps queries free of allocation for this set.
  static constexpr int kCapacity = 8;
  const btCollisionObject* objects[kCapacity] = {};
  int count = 0;
  // False when full: Bullet then answers for the rest.
  bool Add(const btCollisionObject* object) {
    if (count == kCapacity) return false;
    objects[count++] = object;
    return true;
  }
  // The cast relies on `Filtered` adding an object only after its shape has reported itself
  // concave.
  const btConcaveShape& Shape(int i) const {
    return *static_cast<const btConcaveShape*>(objects[i]->getCollisionShape());
  }
};

// Bullet callbacks that only see the colliders the query asks for, and skip colliders that
// cannot touch the query's bounds (`reach`, when set). With `concave` set, concave
// colliders are collected there and left out of Bullet's pass.
template <typename Base>
struct Filtered : Base {
  template <typename... A>
  explicit Filtered(QueryFilter f, A&&... args) : Base(std::forward<A>(args)...), filter(f) {}
  // Bullet asks this before any exact shape test. The order matters: the filter and bounds checks
  // come first so that rejected colliders do not take up room in the concave set. An object that
  // was added returns false, so the query must answer for it afterwards; one that did not fit
  // returns true and stays with Bullet.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!filter.Accepts(object)) return false;
    if (reach && !EntryOf(object)->collider->MayTouch(*reach)) return false;
    return !(concave && object->getCollisionShape()->isConcave() && concave->Add(object));
  }
  QueryFilter filter;
  // Set by the sweeps and overlaps once their bounds are known; ray casts leave it empty and skip
  // the `MayTouch` test.
  std::optional<Aabb> reach;
  // Stays null for ray casts and box overlaps, where Bullet handles concave colliders itself.
  ConcaveSet* concave = nullptr;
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

// Builds the hit for a world object. Normalizing a zero normal would divide by zero, so such a
// normal is passed on as it is.
RaycastHit MakeHit(const btCollisionObject* object, const btVector3& point, const btVector3& normal,
                   float distance) {
  Collider* collider = EntryOf(object)->collider;
  const btVector3 n = normal.fuzzyZero() ? normal : normal.normalized();
  return {collider, &collider->Object(), collider->AttachedRigidBody(), ToGlm(point), ToGlm(n),
          distance};
}

// A usable direction and length, or false for a zero direction or length.
bool Segment(const glm::vec3& direction, float maxDistance, glm::vec3& unit, float& length) {
  // The negated comparisons refuse NaN as well as zero and negative values. The length is capped
  // so that an infinite `maxDistance` still gives a finite end point; callers must scale fractions
  // by this length, not by the distance they were given.
  const float norm = glm::length(direction);
  if (!(norm > 1e-8F) || !(maxDistance > 0.0F)) return false;
  unit = direction / norm;
  length = std::min(maxDistance, kMaxQueryDistance);
  return true;
}

// Keeps one entry per collider, at the smallest fraction met.
void KeepNearest(std::vector<RaycastHit>& hits, const btCollisionObject* object, btScalar fraction,
                 const btVector3& point, const btVector3& normal) {
  // Bullet may report several triangles or parts of one collider, in no useful order. A linear
  // search finds the collider's entry, and a tie keeps the hit that came first. `distance` is
  // still a fraction at this stage, so `FinishHits` has to run before the list reaches a caller.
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
  // Bullet gives some normals in the object's own space; those are rotated into the world before
  // they are kept.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const btCollisionObject* o = r.m_collisionObject;
    const btVector3 normal = normalInWorldSpace
                                 ? r.m_hitNormalLocal
                                 : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // A ray result carries no hit point, so a placeholder goes in and `FinishHits` works the point
    // out from the fraction.
    KeepNearest(hits, o, r.m_hitFraction, btVector3(0, 0, 0), normal);
    m_collisionObject = o;
    // The returned value is how far along the ray Bullet keeps searching. It is never lowered
    // here, so it stays at its starting value of 1, the full ray.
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
    // Despite its name, `m_hitPointLocal` holds a world-space point for sweeps, so it is stored
    // without a transform.
    KeepNearest(hits, o, r.m_hitFraction, r.m_hitPointLocal, normal);
    // As with rays, the unchanged fraction keeps the sweep from being cut short at the first hit.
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
    // Bullet also reports near pairs that are still apart, with a positive distance; those do not
    // count as touching.
    if (cp.getDistance() > 0.0F) return 0;
    // The probe can come in as either side of the pair, so the other collider is whichever side is
    // not the probe.
    const btCollisionObject* other =
        a->getCollisionObject() == probe ? b->getCollisionObject() : a->getCollisionObject();
    Collider* collider = EntryOf(other)->collider;
    // One pair can produce several contact points, hence the check for a collider already found.
    if (std::find(found.begin(), found.end(), collider) == found.end()) found.push_back(collider);
    return 0;
  }
  const btCollisionObject* probe;
  std::vector<Collider*>& found;
};

// The segment and radius of a sphere or capsule probe.
struct ProbeAxis {
  // World-space ends of the capsule's inner segment; a sphere has both at its centre.
  btVector3 a, b;
  btScalar radius;
};

// With `axis`, the probe is that sphere or capsule, and concave colliders are answered in
// closed form.
std::size_t Overlap(const WorldImpl& impl, btCollisionShape& shape, const btTransform& pose,
                    QueryFilter filter, std::vector<Collider*>& found,
                    const ProbeAxis* axis = nullptr) {
  // Emptied first, so a reused buffer never carries over results from an earlier query.
  found.clear();
  // The probe is a temporary object that is never added to the world, so other queries cannot meet
  // it.
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(pose);
  Filtered<Touching> callback(filter, &probe, found);
  callback.reach = BoundsOf(shape, pose);
  ConcaveSet concave;
  // Without an axis the set stays empty and the loop below does nothing, which leaves concave
  // colliders to Bullet's contact test.
  if (axis) callback.concave = &concave;
  const_cast<btDiscreteDynamicsWorld&>(impl.world)  // NOLINT: contactTest is not const in Bullet
      .contactTest(&probe, callback);
  // Bullet's pass skipped these objects, so they are not in `found` yet and need no duplicate
  // check.
  for (int i = 0; i < concave.count; ++i) {
    const btCollisionObject* o = concave.objects[i];
    if (CapsuleTouches(concave.Shape(i), o->getWorldTransform(), axis->a, axis->b, axis->radius)) {
      found.push_back(EntryOf(o)->collider);
    }
  }
  return found.size();
}

// Turns the fractions and raw normals kept while a query ran into hits, nearest first.
void FinishHits(std::vector<RaycastHit>& hits, const btVector3& from, const btVector3& to,
                float length, bool pointFromFraction) {
  // Turns each fraction into a distance: 0.25 along a 40 unit query becomes 10. Running this twice
  // on one list would scale the distances twice.
  for (RaycastHit& hit : hits) {
    const float fraction = hit.distance;
    const btVector3 n = ToBt(hit.normal);
    hit.normal = ToGlm(n.fuzzyZero() ? n : n.normalized());
    // Right for rays only. For a sweep, this interpolation would give the centre of the moving
    // sphere, not the contact point.
    if (pointFromFraction) hit.point = ToGlm(from.lerp(to, fraction));
    hit.distance = fraction * length;
  }
  // The sort is not stable, so hits at equal distance come in no fixed order.
  std::sort(hits.begin(), hits.end(),
            [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

// Visitor that remembers the closest point over the triangles it is shown. Seeing a triangle again
// does no harm, which lets the search below repeat with a larger box. `best` means nothing while
// `best2` still has its starting value.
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

// Finds the nearest surface point by searching growing boxes around the point, in the shape's
// space. Scale is part of the shape and the transform only moves and rotates, so distances are the
// same in both spaces.
glm::vec3 ClosestOnConcave(const btConcaveShape& shape, const btTransform& transform,
                           const glm::vec3& point) {
  const btVector3 local = transform.invXform(ToBt(point));
  btVector3 lo;
  btVector3 hi;
  shape.getAabb(btTransform::getIdentity(), lo, hi);
  // The point clamped into the shape's bounds; its distance from `local` is how far outside the
  // bounds the point lies, 0 when it is within them.
  btVector3 inside = local;
  inside.setMax(lo);
  inside.setMin(hi);
  const btScalar size = (hi - lo).length();
  // Search a box that grows until it holds the nearest triangle found so far: any nearer
  // triangle would have to reach into it.
  btScalar reach = (local - inside).length() + std::max<btScalar>(size * 0.01F, 0.5F);
  // No part of the shape is farther away than the gap to its bounds plus their diagonal, so a
  // search beyond this has covered it all. With a diagonal of 200 and a point 30 outside, the
  // reach starts at 32 and the limit is 231; the reach may double to 64, 128 and 256, and the loop
  // ends there at the latest.
  const btScalar limit = (local - inside).length() + size + 1;
  NearestTriangle nearest(local);
  for (;;) {
    const btVector3 r(reach, reach, reach);
    shape.processAllTriangles(&nearest, local - r, local + r);
    // Compares squares to avoid a root. The box contains the ball of radius `reach`, so a triangle
    // outside the box cannot beat a point found within that radius.
    if (nearest.best2 <= reach * reach || reach > limit) break;
    reach *= 2;
  }
  // No triangle was met at all, so the query point itself is the answer.
  if (nearest.best2 == std::numeric_limits<btScalar>::max()) return point;
  return ToGlm(transform(nearest.best));
}

// Settles the trigger setting once per query, so the filter does not work it out again for each
// object.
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

// Returns false and leaves `hit` untouched when nothing is met or the direction or distance is
// unusable.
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
  // The direction was normalized, so its length does not affect the result: direction (0, 0, 5)
  // with a maximum of 10 and a fraction of 0.3 gives a distance of 3.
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
  // Cleared before the direction is checked, so an unusable ray also leaves an empty list.
  hits.clear();
  glm::vec3 unit;
  float length = 0;
  if (!Segment(direction, maxDistance, unit, length)) return 0;
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + unit * length);
  // The callback writes raw fractions straight into the caller's buffer; `FinishHits` must follow
  // before returning.
  Filtered<AllHits> callback(impl_->FilterFor(params), hits);
  impl_->world.rayTest(from, to, callback);
  FinishHits(hits, from, to, length, true);
  return hits.size();
}

std::optional<RaycastHit> PhysicsWorld::Linecast(const glm::vec3& start, const glm::vec3& end,
                                                 LayerMask mask, QueryTriggers triggers) const {
  // Equal end points give a zero direction, which `Segment` refuses, so the result is empty. A
  // line longer than `kMaxQueryDistance` is cut off there.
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
  // A negative radius counts as 0.
  btSphereShape sphere(std::max(radius, 0.0F));
  const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
  const btTransform to(btQuaternion::getIdentity(), ToBt(origin + unit * length));
  Filtered<btCollisionWorld::ClosestConvexResultCallback> callback(
      impl_->FilterFor(params), from.getOrigin(), to.getOrigin());
  // Lets `MayTouch` drop terrain that the sweep's box passes well above before any triangle work
  // is done.
  callback.reach = SweptBounds(origin, origin + unit * length, sphere.getRadius());
  ConcaveSet concave;
  callback.concave = &concave;
  // Fills `concave` as a side effect of the filter, so the loop below has to come after it.
  impl_->world.convexSweepTest(&sphere, from, to, callback);
  bool found = callback.hasHit();
  if (found) {
    hit = MakeHit(callback.m_hitCollisionObject, callback.m_hitPointWorld,
                  callback.m_hitNormalWorld, callback.m_closestHitFraction * length);
  }
  // Sweeps the concave colliders separately and lets them compete with Bullet's nearest hit. Both
  // distances are measured along the same unit direction, so they compare directly.
  for (int i = 0; i < concave.count; ++i) {
    ConcaveContact c;
    if (SweepSphere(concave.Shape(i), concave.objects[i]->getWorldTransform(), from.getOrigin(),
                    ToBt(unit), length, sphere.getRadius(), c) &&
        (!found || c.distance < hit.distance)) {
      // `hit` may still hold the caller's old contents until something is found, which is why
      // `found` is tested before its distance is read.
      hit = MakeHit(concave.objects[i], c.point, c.normal, c.distance);
      found = true;
    }
  }
  return found;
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
  ConcaveSet concave;
  callback.concave = &concave;
  impl_->world.convexSweepTest(&sphere, from, to, callback);
  for (int i = 0; i < concave.count; ++i) {
    ConcaveContact c;
    if (SweepSphere(concave.Shape(i), concave.objects[i]->getWorldTransform(), from.getOrigin(),
                    ToBt(unit), length, sphere.getRadius(), c)) {
      // Stored as a fraction to match Bullet's results in the same list; `FinishHits` multiplies
      // it back. A contact at 6 on a sweep of 24 is kept as 0.25. `Segment` has made sure that the
      // length is above zero.
      KeepNearest(hits, concave.objects[i], c.distance / length, c.point, c.normal);
    }
  }
  // Contact points were recorded during the sweep, so they must not be recomputed from the
  // fractions.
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
  // Equal ends turn the capsule test into a sphere test.
  const ProbeAxis probe{ToBt(center), ToBt(center), sphere.getRadius()};
  return Overlap(*impl_, sphere, btTransform(btQuaternion::getIdentity(), ToBt(center)),
                 impl_->FilterFor(params), found, &probe);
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
  // Dividing by a length near zero would spoil the rotation, so coinciding points keep the
  // identity and the capsule acts as a sphere.
  const glm::vec3 axis = point1 - point0;
  const float length = glm::length(axis);
  // The capsule shape lies along y; turn y onto the segment.
  const glm::quat turn = length > 1e-6F ? glm::quat(glm::vec3(0.0F, 1.0F, 0.0F), axis / length)
                                        : glm::quat(1.0F, 0.0F, 0.0F, 0.0F);
  // Bullet's height is the distance between the cap centres, not the overall length: a segment of
  // 2 with radius 0.5 makes a capsule 3 units long.
  btCapsuleShape capsule(std::max(radius, 0.0F), length);
  const ProbeAxis probe{ToBt(point0), ToBt(point1), capsule.getRadius()};
  // The shape is centred on its own origin, so it is placed at the middle of the segment.
  return Overlap(*impl_, capsule, btTransform(ToBt(turn), ToBt((point0 + point1) * 0.5F)),
                 impl_->FilterFor(params), found, &probe);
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
  // Negative half extents are taken by their size.
  const glm::vec3 half = glm::abs(halfExtents);
  btBoxShape box(ToBt(half));
  // Bullet's inner box is the half extents less the margin, so a margin larger than the thinnest
  // side would turn it inside out. A flat box with a zero half extent ends up with a margin of 0.
  box.setMargin(std::min(box.getMargin(), std::min({half.x, half.y, half.z})));
  // No axis is passed, since the closed forms cover spheres and capsules only; terrain and meshes
  // go through Bullet's contacts here.
  return Overlap(*impl_, box, btTransform(ToBt(rotation), ToBt(center)), impl_->FilterFor(params),
                 found);
}

}  // namespace engine::physics
