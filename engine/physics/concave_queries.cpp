/*
 * Sweeps a sphere and tests a capsule against the triangles of a concave Bullet shape. Both
 * queries move their input into the shape's space and pass a padded box to processAllTriangles,
 * which shows the triangles near it to a callback. The sweep callback keeps the earliest contact
 * over all it is shown, and the capsule callback latches the first touch. Only a sweep that hit
 * something converts its result back to world space.
 */
#include "engine/physics/concave_queries.h"

#include <algorithm>
#include <cmath>

namespace engine::physics {

namespace {

// At or below this, a squared length, determinant or approach speed counts as zero. It is an
// absolute limit, except in Edge, which scales it by the squared edge length.
constexpr btScalar kParallel = 1e-12F;

bool InsideTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c,
                    const btVector3& n) {
  // True when p lies on the inner side of all three edges; a point on an edge counts as inside.
  // The normal n must follow the winding a, b, c, or the signs turn round; it need not be of unit
  // length.
  return (b - a).cross(p - a).dot(n) >= 0 && (c - b).cross(p - b).dot(n) >= 0 &&
         (a - c).cross(p - c).dot(n) >= 0;
}

// Squared distance between the segments p0-p1 and q0-q1 (real-time collision detection,
// Ericson 5.1.9).
btScalar SegmentSegment2(const btVector3& p0, const btVector3& p1, const btVector3& q0,
                         const btVector3& q1) {
  const btVector3 d1 = p1 - p0;
  const btVector3 d2 = q1 - q0;
  const btVector3 r = p0 - q0;
  const btScalar a = d1.dot(d1);
  const btScalar e = d2.dot(d2);
  const btScalar f = d2.dot(r);
  btScalar s = 0;
  btScalar t = 0;
  // Segments shrunk to a point are handled apart, since a and e are divisors below.
  if (a <= kParallel && e <= kParallel) return r.length2();
  if (a <= kParallel) {
    t = std::clamp<btScalar>(f / e, 0, 1);
  } else {
    const btScalar c = d1.dot(r);
    if (e <= kParallel) {
      s = std::clamp<btScalar>(-c / a, 0, 1);
    } else {
      const btScalar b = d1.dot(d2);
      const btScalar denom = a * e - b * b;
      // For parallel segments any s on the first will do as a start, so 0 is taken and t follows
      // from it.
      s = denom > kParallel ? std::clamp<btScalar>((b * f - c * e) / denom, 0, 1) : 0;
      // The best t for the chosen s. When it falls outside 0 to 1 it is clamped to that end, and s
      // must then be found again for the end point, or the distance would come out too large.
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = std::clamp<btScalar>(-c / a, 0, 1);
      } else if (t > 1) {
        t = 1;
        s = std::clamp<btScalar>((b - c) / a, 0, 1);
      }
    }
  }
  return ((p0 + d1 * s) - (q0 + d2 * t)).length2();
}

// The earliest contact of the moving sphere over the triangles it is shown.
struct SphereSweepCallback final : btTriangleCallback {
  // Starting best at the sweep length lets the test that keeps the earliest contact also reject
  // contacts beyond the end of the sweep.
  SphereSweepCallback(const btVector3& o, const btVector3& u, btScalar length, btScalar r)
      : o(o), u(u), r(r), best(length) {}

  void processTriangle(btVector3* t, int, int) override {
    const btVector3& a = t[0];
    const btVector3& b = t[1];
    const btVector3& c = t[2];
    btVector3 n = (b - a).cross(c - a);
    const btScalar n2 = n.length2();
    if (!(n2 > kParallel)) return;  // degenerate
    n /= std::sqrt(n2);

    const btVector3 q0 = ClosestOnTriangle(o, a, b, c);
    const btVector3 away0 = o - q0;
    const btScalar d0 = away0.length();
    if (d0 <= r) {
      // Overlapping already: met at once when moving into it.
      const btVector3 away = d0 > 1e-6F ? away0 / d0 : (n.dot(u) <= 0 ? n : -n);
      if (u.dot(away) < 0) Take(0, q0, away, d0);
      return;
    }
    // The face: a contact inside the triangle comes before any edge or corner contact.
    const btScalar side = n.dot(o - a);
    // The normal is turned to the side the centre is on, so triangles are hit from both sides.
    const btVector3 up = side >= 0 ? n : -n;
    const btScalar approach = -u.dot(up);
    if (approach > kParallel) {
      // A centre 5 above the plane with radius 1 moving straight down touches after 4. A negative
      // value means the sphere already reaches the plane outside the triangle, which leaves the
      // edges and corners to decide.
      const btScalar when = (std::abs(side) - r) / approach;
      if (when >= 0 && when <= best) {
        const btVector3 touch = o + u * when - up * r;
        if (InsideTriangle(touch, a, b, c, n)) {
          Take(when, touch, up, r);
          return;
        }
      }
    }
    Edge(a, b);
    Edge(b, c);
    Edge(c, a);
    Corner(a);
    Corner(b);
    Corner(c);
  }

  // The sphere against the cylinder around the edge p-q.
  void Edge(const btVector3& p, const btVector3& q) {
    const btVector3 e = q - p;
    const btVector3 m = o - p;
    const btScalar ee = e.dot(e);
    const btScalar eu = e.dot(u);
    const btScalar em = e.dot(m);
    // Quadratic for the time at which the centre is r away from the edge's line, multiplied
    // through by ee so the edge need not be normalized. It relies on u being of unit length, and
    // qb is half the usual coefficient, hence no factor 4 in disc.
    const btScalar qa = ee - eu * eu;
    if (qa < kParallel * ee) return;  // along the edge: its corners decide
    const btScalar qb = ee * m.dot(u) - em * eu;
    const btScalar qc = ee * (m.dot(m) - r * r) - em * em;
    const btScalar disc = qb * qb - qa * qc;
    if (disc < 0) return;
    // The smaller root is the moment of entry.
    const btScalar when = (-qb - std::sqrt(disc)) / qa;
    if (when < 0 || when > best) return;
    const btScalar s = (em + eu * when) / ee;
    // The line is met beyond the ends of the edge, where the corner tests take over.
    if (s < 0 || s > 1) return;
    const btVector3 touch = p + e * s;
    Take(when, touch, (o + u * when - touch) / r, r);
  }

  void Corner(const btVector3& v) {
    const btVector3 m = o - v;
    // The same quadratic for a point, with leading coefficient 1 because u is a unit vector. A
    // corner 5 straight ahead and radius 1 give qb = -5, qc = 24, disc = 1 and a contact at 4.
    const btScalar qb = m.dot(u);
    const btScalar qc = m.dot(m) - r * r;
    const btScalar disc = qb * qb - qc;
    if (disc < 0) return;
    const btScalar when = -qb - std::sqrt(disc);
    if (when < 0 || when > best) return;
    Take(when, v, (o + u * when - v) / r, r);
  }

  // The earliest contact; of contacts at the same time (a start inside several triangles),
  // the deepest.
  void Take(btScalar when, const btVector3& touch, const btVector3& normal, btScalar gap) {
    // The gap is the distance from the centre to the touched point, so a smaller one is deeper. On
    // a full tie the first contact stays.
    if (hit && (when > best || (when == best && gap >= bestGap))) return;
    hit = true;
    best = when;
    bestGap = gap;
    point = touch;
    this->normal = normal.fuzzyZero() ? normal : normal.normalized();
  }

  btVector3 o, u;
  btScalar r;
  btScalar best;
  btScalar bestGap = 0;
  bool hit = false;
  btVector3 point{0, 0, 0};
  btVector3 normal{0, 1, 0};
};

struct CapsuleTouchCallback final : btTriangleCallback {
  CapsuleTouchCallback(const btVector3& a, const btVector3& b, btScalar r) : p0(a), p1(b), r(r) {}

  void processTriangle(btVector3* t, int, int) override {
    // Triangles may still be shown after a touch was found; this keeps the answer and skips the
    // work.
    if (touches) return;
    const btVector3& a = t[0];
    const btVector3& b = t[1];
    const btVector3& c = t[2];
    const btScalar r2 = r * r;
    // Cheapest test first: either end of the segment within r of the triangle. What remains is a
    // segment that pierces the face or passes close to an edge.
    if ((p0 - ClosestOnTriangle(p0, a, b, c)).length2() <= r2 ||
        (p1 - ClosestOnTriangle(p1, a, b, c)).length2() <= r2) {
      touches = true;
      return;
    }
    if ((p1 - p0).length2() <= kParallel) return;  // a sphere: its centre decided
    btVector3 n = (b - a).cross(c - a);
    const btScalar n2 = n.length2();
    if (n2 > kParallel) {
      n /= std::sqrt(n2);
      const btScalar s0 = n.dot(p0 - a);
      const btScalar s1 = n.dot(p1 - a);
      // The ends lie on opposite sides of the plane, or one lies on it. Equal values would mean
      // both lie in the plane and would divide by zero; the edge tests cover that case.
      if (s0 * s1 <= 0 && s0 != s1) {
        // Distances of 3 and -1 put the crossing at 3/4 of the way from p0.
        const btVector3 cross = p0 + (p1 - p0) * (s0 / (s0 - s1));
        if (InsideTriangle(cross, a, b, c, n)) {
          touches = true;
          return;
        }
      }
    }
    touches = SegmentSegment2(p0, p1, a, b) <= r2 || SegmentSegment2(p0, p1, b, c) <= r2 ||
              SegmentSegment2(p0, p1, c, a) <= r2;
  }

  btVector3 p0, p1;
  btScalar r;
  bool touches = false;
};

}  // namespace

// Real-time collision detection, Ericson 5.1.5.
btVector3 ClosestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b,
                            const btVector3& c) {
  const btVector3 ab = b - a;
  const btVector3 ac = c - a;
  const btVector3 ap = p - a;
  const btScalar d1 = ab.dot(ap);
  const btScalar d2 = ac.dot(ap);
  // The regions are tried in order: corners and edges first, the interior last. Each test leans on
  // those before it, so they cannot be reordered freely.
  if (d1 <= 0 && d2 <= 0) return a;
  const btVector3 bp = p - b;
  const btScalar d3 = ab.dot(bp);
  const btScalar d4 = ac.dot(bp);
  if (d3 >= 0 && d4 <= d3) return b;
  const btScalar vc = d1 * d4 - d3 * d2;
  // For an edge of length 4 with p level with a point 1 along it, d1 = 4 and d3 = -12, giving 4/16
  // = 0.25 of the edge.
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
  // Written as a negation so that NaN also ends here.
  if (!(std::abs(sum) > 0)) return a;  // degenerate triangle
  const btScalar denom = 1 / sum;
  return a + ab * (vb * denom) + ac * (vc * denom);
}

bool SweepSphere(const btConcaveShape& shape, const btTransform& pose, const btVector3& from,
                 const btVector3& direction, btScalar length, btScalar radius,
                 ConcaveContact& contact) {
  // In the shape's space (rotation and translation only: lengths stay).
  const btVector3 o = pose.invXform(from);
  // The transpose of a rotation is its inverse; a direction must not be translated as the start
  // point is.
  const btVector3 u = pose.getBasis().transpose() * direction;
  const btVector3 end = o + u * length;
  const btVector3 pad(radius, radius, radius);
  btVector3 lo = o;
  lo.setMin(end);
  btVector3 hi = o;
  hi.setMax(end);
  SphereSweepCallback sweep(o, u, length, radius);
  // The box holds the whole path of the sphere: a centre going from 0 to 10 with radius 1 spans -1
  // to 11 on that axis.
  shape.processAllTriangles(&sweep, lo - pad, hi + pad);
  // On a miss the caller's contact is left as it was.
  if (!sweep.hit) return false;
  contact.distance = sweep.best;
  contact.point = pose(sweep.point);
  contact.normal = pose.getBasis() * sweep.normal;
  return true;
}

bool CapsuleTouches(const btConcaveShape& shape, const btTransform& pose, const btVector3& a,
                    const btVector3& b, btScalar radius) {
  // Both ends are positions, so both take the full inverse pose. Equal ends are allowed and give a
  // sphere test.
  const btVector3 p0 = pose.invXform(a);
  const btVector3 p1 = pose.invXform(b);
  const btVector3 pad(radius, radius, radius);
  btVector3 lo = p0;
  lo.setMin(p1);
  btVector3 hi = p0;
  hi.setMax(p1);
  CapsuleTouchCallback touch(p0, p1, radius);
  shape.processAllTriangles(&touch, lo - pad, hi + pad);
  return touch.touches;
}

}  // namespace engine::physics
