#pragma once
// Automatic layout: a grid that places the active children of its object in cells, and a
// fitter that sizes its rect to its content (the grid on the same object, or else its text).
// Both act in the canvas's layout pass, before the children are laid out.

#include <glm/glm.hpp>

#include <cstdint>

#include "engine/ui/rect_transform.h"

namespace engine::ui {

struct Padding {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
};

enum class GridConstraint : std::uint8_t {
  Flexible,          // as many columns as fit the width
  FixedColumnCount,  // `constraintCount` columns
  FixedRowCount,     // `constraintCount` rows
};

// Fills rows from the top-left corner, left to right. Each placed child is anchored to the
// top-left corner and given the cell size; its pivot is kept.
class GridLayout final : public Widget {
 public:
  glm::vec2 cellSize{100.0F};
  glm::vec2 spacing{0.0F};
  Padding padding;
  GridConstraint constraint = GridConstraint::Flexible;
  int constraintCount = 2;

  // Columns and rows for a number of cells in a rect of the given size (reference units).
  glm::ivec2 GridSize(int cells, const glm::vec2& size) const;
  glm::vec2 PreferredSize(int cells, const glm::vec2& size) const;
  // Places the active children of the grid's object in a rect of the given size.
  void Arrange(const glm::vec2& size) const;
  int ActiveChildCount() const;
};

enum class FitMode : std::uint8_t { Unconstrained, PreferredSize };

class ContentSizeFitter final : public Widget {
 public:
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::PreferredSize;
};

}  // namespace engine::ui
