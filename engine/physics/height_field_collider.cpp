/*
 * Validates a grid of heights, keeps it as the collider's own data and gives Bullet a heightfield
 * shape that reads those heights in place. `SetHeights` fills all the grid members and only then
 * announces the change; `CreateShape` and `ShapeOrigin` derive the shape and its centre from them.
 * `MayTouch` bypasses Bullet and reads the samples directly as a cheap rejection test. Because the
 * shape borrows the vector's memory, the heights must outlive it.
 */
#include "engine/physics/height_field_collider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/physics/world_impl.h"

namespace engine::physics {

// The base destructor would run after `heights_` is already gone, so the detach has to happen
// here.
HeightFieldCollider::~HeightFieldCollider() {
  Detach();  // the shape reads `heights_` in place
}

void HeightFieldCollider::SetHeights(const HeightField& field) {
  SetHeights(field.Heights(), field.Columns(), field.Rows(), field.CellSize(), field.Origin());
}

void HeightFieldCollider::SetHeights(std::vector<float> heights, int columns, int rows,
                                     float cellSize, glm::vec2 origin) {
  if (columns < 2 || rows < 2) {
    throw std::invalid_argument("height field needs at least 2 x 2 samples, got " +
                                std::to_string(columns) + " x " + std::to_string(rows));
  }
  // Both counts are at least 2 by now, so the casts cannot wrap a negative; widening before the
  // multiplication keeps large grids from overflowing int.
  if (heights.size() != static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows)) {
    throw std::invalid_argument("height field of " + std::to_string(columns) + " x " +
                                std::to_string(rows) + " samples got " +
                                std::to_string(heights.size()) + " heights");
  }
  // Written as a negated comparison so that NaN is refused too; the second test catches infinity.
  if (!(cellSize > 0.0F) || !std::isfinite(cellSize)) {
    throw std::invalid_argument("height field cell size must be positive");
  }
  if (!std::isfinite(origin.x) || !std::isfinite(origin.y)) {
    throw std::invalid_argument("height field origin is not finite");
  }
  const auto bad =
      std::find_if(heights.begin(), heights.end(), [](float h) { return !std::isfinite(h); });
  if (bad != heights.end()) {
    throw std::invalid_argument("height field sample " + std::to_string(bad - heights.begin()) +
                                " is not a finite number");
  }
  // The grid has at least four finite samples here, so both iterators are valid and the ordering
  // is not upset by NaN.
  const auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
  minHeight_ = *lo;
  maxHeight_ = *hi;
  // The old shape reads the old samples until the world has swapped shapes.
  const std::vector<float> old = std::exchange(heights_, std::move(heights));
  columns_ = columns;
  rows_ = rows;
  cellSize_ = cellSize;
  origin_ = origin;
  ShapeChanged();
}

// Bullet centres a heightfield on the middle of its grid and height range, so this is where that
// middle lies in local space. With 5 columns, cell size 2 and origin.x 10, x is 10 + 4 * 2 * 0.5 =
// 14.
glm::vec3 HeightFieldCollider::ShapeOrigin() const {
  return {origin_.x + static_cast<float>(columns_ - 1) * cellSize_ * 0.5F,
          (minHeight_ + maxHeight_) * 0.5F,
          origin_.y + static_cast<float>(rows_ - 1) * cellSize_ * 0.5F};
}

std::unique_ptr<btCollisionShape> HeightFieldCollider::CreateShape(const glm::vec3& scale) const {
  if (heights_.empty()) return nullptr;
  auto shape = std::make_unique<btHeightfieldTerrainShape>(columns_, rows_, heights_.data(),
                                                           minHeight_, maxHeight_, 1, false);
  // Bullet spaces samples one unit apart, so the cell size goes in through the x and z scale.
  // Heights are already local y values and take the object's scale alone.
  shape->setLocalScaling(btVector3(cellSize_ * scale.x, scale.y, cellSize_ * scale.z));
  shape->buildAccelerator();
  return shape;
}

glm::vec3 HeightFieldCollider::ClosestPoint(const glm::vec3& point) const {
  return ClosestOnConcaveShape(point);
}

bool HeightFieldCollider::MayTouch(const Aabb& box) const {
  if (heights_.empty()) return false;
  const Pose pose = ObjectPose(Object());
  // The box in the grid's own units, as a box again (it grows when the terrain is turned).
  const glm::quat toLocal = glm::inverse(pose.rotation);
  // Starting inverted lets the first corner set both bounds.
  glm::vec3 lo(std::numeric_limits<float>::max());
  glm::vec3 hi(std::numeric_limits<float>::lowest());
  for (int corner = 0; corner < 8; ++corner) {
    const glm::vec3 p((corner & 1) ? box.max.x : box.min.x, (corner & 2) ? box.max.y : box.min.y,
                      (corner & 4) ? box.max.z : box.min.z);
    // Undoes the object's pose in reverse: position, rotation, then scale. The lower limit keeps a
    // zero scale from dividing by zero.
    const glm::vec3 local =
        (toLocal * (p - pose.position)) / glm::max(pose.scale, glm::vec3(1e-6F));
    lo = glm::min(lo, local);
    hi = glm::max(hi, local);
  }
  const auto column = [&](float x) { return (x - origin_.x) / cellSize_; };
  const auto row = [&](float z) { return (z - origin_.y) / cellSize_; };
  // Rounds outwards to the samples around the box, then clamps to the grid. With origin 0 and cell
  // size 2, a box from x = 3 to 5 spans columns 1.5 to 2.5 and so takes samples 1 to 3.
  const int x0 = std::max(static_cast<int>(std::floor(column(lo.x))), 0);
  const int x1 = std::min(static_cast<int>(std::ceil(column(hi.x))), columns_ - 1);
  const int z0 = std::max(static_cast<int>(std::floor(row(lo.z))), 0);
  const int z1 = std::min(static_cast<int>(std::ceil(row(hi.z))), rows_ - 1);
  // Clamping one end only leaves the range inverted when the box is off the grid: in 5 columns, a
  // box starting at column 7.2 gives x0 = 7 and x1 = 4.
  if (x0 > x1 || z0 > z1) return false;
  float low = std::numeric_limits<float>::max();
  float high = std::numeric_limits<float>::lowest();
  // The surface is flat within each triangle, so it cannot leave the height range of the samples
  // around it.
  for (int z = z0; z <= z1; ++z) {
    const auto* line = &heights_[static_cast<std::size_t>(z) * static_cast<std::size_t>(columns_)];
    for (int x = x0; x <= x1; ++x) {
      low = std::min(low, line[x]);
      high = std::max(high, line[x]);
    }
  }
  constexpr float kSlack = 0.05F;  // contact margins
  return lo.y <= high + kSlack && hi.y >= low - kSlack;
}

}  // namespace engine::physics
