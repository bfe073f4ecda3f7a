#pragma once
// A terrain collider over a regular grid of heights, laid out like `engine::HeightField`:
// sample (x, z) lies at local position (origin.x + x * cellSize, heights[z * columns + x],
// origin.y + z * cellSize), so heights are local y values. Each grid cell is split into two
// triangles along the diagonal from (x + 1, z) to (x, z + 1), so between samples the surface is
// linear along rows, columns and that diagonal.
//
// A ray straight down exactly on the grid's last column or row misses (the physics shape
// counts those edges as outside); a millimetre inside it hits.
//
// The collider keeps its own copy of the heights (the physics shape reads them in place).
// It is always static: a dynamic body on it moves as kinematic.

#include <vector>

#include "engine/physics/collider.h"
#include "engine/terrain/height_field.h"

namespace engine::physics {

class HeightFieldCollider final : public Collider {
 public:
  ~HeightFieldCollider() override;

  // Replaces the grid. Throws std::invalid_argument when there are fewer than 2 x 2
  // samples, the sample count is not columns * rows, the cell size is not positive, or a
  // height is not finite.
  void SetHeights(std::vector<float> heights, int columns, int rows, float cellSize,
                  glm::vec2 origin = glm::vec2(0.0F));
  // Copies a terrain's grid.
  void SetHeights(const HeightField& field);

  bool HasData() const { return !heights_.empty(); }
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  float CellSize() const { return cellSize_; }
  glm::vec2 Origin() const { return origin_; }
  const std::vector<float>& Heights() const { return heights_; }
  float MinHeight() const { return minHeight_; }
  float MaxHeight() const { return maxHeight_; }

  glm::vec3 ClosestPoint(const glm::vec3& point) const override;
  // False when the box lies off the grid, or wholly above or below the samples under it.
  bool MayTouch(const Aabb& box) const override;

 private:
  std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) const override;
  glm::vec3 ShapeOrigin() const override;
  bool IsConcave() const override { return true; }

  std::vector<float> heights_;
  int columns_ = 0;
  int rows_ = 0;
  float cellSize_ = 1.0F;
  glm::vec2 origin_{0.0F};
  float minHeight_ = 0.0F;
  float maxHeight_ = 0.0F;
};

}  // namespace engine::physics
