#pragma once
// A regular grid of terrain heights.
//
// Layout: `columns` samples along +X and `rows` samples along +Z, `cellSize` metres apart.
// Sample (column c, row r) lies at local (x, z) = origin + (c, r) * cellSize and its height
// (local Y, metres) is `Heights()[r * columns + c]`: row-major with X fastest, the layout a
// physics height-field collider reads directly.

#include <glm/glm.hpp>

#include <vector>

namespace engine {

class HeightField {
 public:
  HeightField() = default;
  // Throws std::invalid_argument when the grid is smaller than 2x2, the cell size is not
  // positive or `heights` does not hold columns * rows values.
  HeightField(int columns, int rows, float cellSize, glm::vec2 origin, std::vector<float> heights);
  // A square field of `samples` x `samples` covering `size` metres, centred on (0, 0), flat
  // at height 0.
  static HeightField Square(int samples, float size);

  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  float CellSize() const { return cellSize_; }
  glm::vec2 Origin() const { return origin_; }
  // Size in metres along X and Z.
  glm::vec2 Extent() const {
    return {static_cast<float>(columns_ - 1) * cellSize_,
            static_cast<float>(rows_ - 1) * cellSize_};
  }
  // Local (x, z) of a sample.
  glm::vec2 SamplePosition(int column, int row) const {
    return origin_ + glm::vec2(static_cast<float>(column), static_cast<float>(row)) * cellSize_;
  }

  float At(int column, int row) const { return heights_[Index(column, row)]; }
  void Set(int column, int row, float height) { heights_[Index(column, row)] = height; }
  const std::vector<float>& Heights() const { return heights_; }

  // Whether (x, z) lies on the grid (edges included).
  bool Contains(float x, float z) const;
  // Bilinear height at (x, z); points off the grid take the height of the nearest edge.
  float Height(float x, float z) const;
  // Unit surface normal of the bilinear surface at (x, z).
  glm::vec3 Normal(float x, float z) const;
  // Angle between the normal and straight up, in degrees.
  float SlopeDegrees(float x, float z) const;

  float MinHeight() const;
  float MaxHeight() const;

 private:
  std::size_t Index(int column, int row) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
           static_cast<std::size_t>(column);
  }

  int columns_ = 0;
  int rows_ = 0;
  float cellSize_ = 1;
  glm::vec2 origin_{0.0F};
  std::vector<float> heights_;
};

}  // namespace engine
