/*
 * Stores terrain heights on a regular grid and answers height, normal and slope queries between
 * the samples. Height blends the four samples around a point; Normal is built from four Height
 * calls and SlopeDegrees from Normal, so the clamping at the borders reaches them all. These
 * queries need a grid of at least 2x2, which the checking constructor ensures; a
 * default-constructed field has no samples to read.
 */
#include "engine/terrain/height_field.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {

HeightField::HeightField(int columns, int rows, float cellSize, glm::vec2 origin,
                         std::vector<float> heights)
    : columns_(columns),
      rows_(rows),
      cellSize_(cellSize),
      origin_(origin),
      heights_(std::move(heights)) {
  if (columns < 2 || rows < 2) {
    throw std::invalid_argument("HeightField needs at least 2x2 samples, got " +
                                std::to_string(columns) + "x" + std::to_string(rows));
  }
  // Written as a negation so that NaN is refused too.
  if (!(cellSize > 0)) throw std::invalid_argument("HeightField cell size must be positive");
  if (heights_.size() != static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows)) {
    throw std::invalid_argument("HeightField expects " + std::to_string(columns * rows) +
                                " heights, got " + std::to_string(heights_.size()));
  }
}

HeightField HeightField::Square(int samples, float size) {
  // N samples span N - 1 cells: 257 samples over 800 metres lie 3.125 metres apart, starting at
  // -400 on both axes.
  const float cell = size / static_cast<float>(samples - 1);
  const auto count = static_cast<std::size_t>(samples) * static_cast<std::size_t>(samples);
  return {samples, samples, cell, glm::vec2(-size / 2), std::vector<float>(count, 0.0F)};
}

bool HeightField::Contains(float x, float z) const {
  const glm::vec2 end = origin_ + Extent();
  return x >= origin_.x && x <= end.x && z >= origin_.y && z <= end.y;
}

float HeightField::Height(float x, float z) const {
  // Grid coordinates, clamped so that points off the grid read the nearest edge.
  const float gx = std::clamp((x - origin_.x) / cellSize_, 0.0F, static_cast<float>(columns_ - 1));
  const float gz = std::clamp((z - origin_.y) / cellSize_, 0.0F, static_cast<float>(rows_ - 1));
  // On the far edge the cell is pulled back by one so that column c + 1 exists: with 5 columns, gx
  // = 4 gives c = 3 and fx = 1, the last column.
  const int c = std::min(static_cast<int>(gx), columns_ - 2);
  const int r = std::min(static_cast<int>(gz), rows_ - 2);
  const float fx = gx - static_cast<float>(c);
  const float fz = gz - static_cast<float>(r);
  const float top = At(c, r) + (At(c + 1, r) - At(c, r)) * fx;
  const float bottom = At(c, r + 1) + (At(c + 1, r + 1) - At(c, r + 1)) * fx;
  return top + (bottom - top) * fz;
}

glm::vec3 HeightField::Normal(float x, float z) const {
  // Central differences half a cell either side.
  const float h = cellSize_ * 0.5F;
  const float dx = Height(x + h, z) - Height(x - h, z);
  const float dz = Height(x, z + h) - Height(x, z - h);
  // With 2 metre cells h is 1, so ground rising 1 metre per metre along X gives dx = 2 and the
  // vector (-2, 2, 0), a slope of 45 degrees.
  return glm::normalize(glm::vec3(-dx, 2.0F * h, -dz));
}

float HeightField::SlopeDegrees(float x, float z) const {
  // Rounding can leave y slightly above 1, where acos gives NaN.
  const float up = std::clamp(Normal(x, z).y, -1.0F, 1.0F);
  return glm::degrees(std::acos(up));
}

float HeightField::MinHeight() const {
  return heights_.empty() ? 0.0F : *std::min_element(heights_.begin(), heights_.end());
}

float HeightField::MaxHeight() const {
  return heights_.empty() ? 0.0F : *std::max_element(heights_.begin(), heights_.end());
}

}  // namespace engine
