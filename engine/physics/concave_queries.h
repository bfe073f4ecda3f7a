#pragma once
// Exact sphere sweeps and sphere and capsule overlaps against the triangles of concave
// shapes (height fields, meshes). Bullet answers these one triangle at a time with
// iterative convex casts and contact generation, which costs a character on the terrain
// several microseconds a query; a sphere against a triangle has a closed form. Shared by
// the physics sources only.

#include <btBulletCollisionCommon.h>

namespace engine::physics {

// Nearest point of the triangle abc to p.
btVector3 ClosestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b,
                            const btVector3& c);

struct ConcaveContact {
  btScalar distance = 0;  // how far the centre travelled
  btVector3 point{0, 0, 0};
  btVector3 normal{0, 1, 0};  // from the surface towards the sphere
};

// The first contact of a sphere of `radius` moving from `from` along the unit `direction`
// within `length`, against the shape at `pose`, in world space. A triangle the sphere
// overlaps at the start counts at distance 0 when the sphere moves into it, and not at all
// when it moves away.
bool SweepSphere(const btConcaveShape& shape, const btTransform& pose, const btVector3& from,
                 const btVector3& direction, btScalar length, btScalar radius,
                 ConcaveContact& contact);

// Whether the capsule around the segment from `a` to `b` (a sphere when they are the same
// point) touches or overlaps a triangle of the shape at `pose`.
bool CapsuleTouches(const btConcaveShape& shape, const btTransform& pose, const btVector3& a,
                    const btVector3& b, btScalar radius);

}  // namespace engine::physics
