#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace tt {

class RectTransform;

// Places the active rectangle children of its object in a grid of equal cells, in child order. The
// interface lays it out every frame before drawing; LayoutNow does it at once.
class GridLayoutGroup : public Behaviour<GridLayoutGroup> {
  public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class StartAxis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    // Where the block of cells sits when it is smaller than the rectangle (rows top to bottom).
    enum class Alignment {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };
    struct Padding {
        float left = 0, right = 0, top = 0, bottom = 0;
    };

    glm::vec2 cellSize{100, 100};
    glm::vec2 spacing{0, 0};
    Padding padding;
    Corner startCorner = Corner::UpperLeft;
    // Horizontal: fill a row before starting the next one; vertical: a column.
    StartAxis startAxis = StartAxis::Horizontal;
    Alignment childAlignment = Alignment::UpperLeft;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    // Columns and rows the grid uses for `childCount` cells in its present rectangle.
    glm::ivec2 CellCounts(int childCount) const;
    // The size the grid asks for to hold its active children (with padding).
    glm::vec2 PreferredSize() const;
    int activeChildCount() const;
    void LayoutNow();
};

}  // namespace tt
