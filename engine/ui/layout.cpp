/*
 * Works out a grid's columns and rows, its preferred size and the place of each child.
 * PreferredSize and Arrange both build on GridSize, so they agree when given the same cell count
 * and size.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

glm::ivec2 GridLayout::GridSize(int cells, const glm::vec2& size) const {
  if (cells <= 0) return {0, 0};
  const int count = std::max(1, constraintCount);
  int columns = 1;
  switch (constraint) {
    case GridConstraint::FixedColumnCount:
      columns = count;
      break;
    case GridConstraint::FixedRowCount:
      columns = (cells + count - 1) / count;
      break;
    case GridConstraint::Flexible: {
      // n columns have n - 1 gaps, so one spacing is added to the room: (320 + 10) / 110 = 3
      // columns of 100. The small term below keeps rounding error from losing a column that fits
      // exactly.
      const float room = size.x - padding.left - padding.right + spacing.x;
      const float step = cellSize.x + spacing.x;
      columns = step > 0 ? static_cast<int>(std::floor(room / step + 1e-4F)) : cells;
      columns = std::max(1, columns);
      break;
    }
  }
  // Also caps fixed counts, so 3 cells with 5 columns give 3.
  columns = std::clamp(columns, 1, cells);
  return {columns, (cells + columns - 1) / columns};
}

glm::vec2 GridLayout::PreferredSize(int cells, const glm::vec2& size) const {
  const glm::ivec2 grid = GridSize(cells, size);
  const auto extent = [](int n, float cell, float gap) {
    return n > 0 ? static_cast<float>(n) * cell + static_cast<float>(n - 1) * gap : 0.0F;
  };
  return {padding.left + padding.right + extent(grid.x, cellSize.x, spacing.x),
          padding.top + padding.bottom + extent(grid.y, cellSize.y, spacing.y)};
}

// Must filter as Arrange does, or the grid would not match the children placed.
int GridLayout::ActiveChildCount() const {
  const auto& children = Object().Children();
  return static_cast<int>(std::count_if(children.begin(), children.end(), [](GameObject* c) {
    return c->ActiveSelf() && c->GetComponent<RectTransform>() != nullptr;
  }));
}

void GridLayout::Arrange(const glm::vec2& size) const {
  const glm::ivec2 grid = GridSize(ActiveChildCount(), size);
  int index = 0;
  for (GameObject* child : Object().Children()) {
    if (!child->ActiveSelf()) continue;
    auto* rect = child->GetComponent<RectTransform>();
    if (!rect) continue;
    // grid.x is 0 only when no child qualifies, and then this line is not reached.
    const int column = index % grid.x;
    const int row = index / grid.x;
    ++index;
    rect->anchorMin = rect->anchorMax = {0.0F, 1.0F};
    rect->sizeDelta = cellSize;
    // Column 1 with cell width 100, spacing 10, pivot 0.5 and no padding gives 110 + 50 = 160.
    // Offsets in y are negated because rows run down from the top anchor.
    rect->anchoredPosition = {padding.left + static_cast<float>(column) * (cellSize.x + spacing.x) +
                                  rect->pivot.x * cellSize.x,
                              -(padding.top + static_cast<float>(row) * (cellSize.y + spacing.y)) -
                                  (1.0F - rect->pivot.y) * cellSize.y};
  }
}

}  // namespace engine::ui
