/*
 * Arranges active children in a grid of equal cells. CellCounts chooses columns and rows from the
 * constraint or the free space; PreferredSize turns them into a size, and LayoutNow trims them to
 * the cells in use, aligns that block and places each child. PreferredSize changes nothing, so it
 * can be asked before the layout runs.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace tt {

namespace {
std::vector<RectTransform*> ActiveRectChildren(const Transform& t) {
    std::vector<RectTransform*> out;
    for (int i = 0; i < t.childCount(); ++i) {
        Transform* c = t.GetChild(i);
        // Inactive children take no cell, so the ones after them close up.
        if (!c->gameObject().activeSelf()) continue;
        if (auto* rt = RectTransform::Of(c)) out.push_back(rt);
    }
    return out;
}

int CeilDiv(int a, int b) {
    // Rounds up: 7 children in lines of 3 need (7 + 2) / 3 = 3 lines. A divisor of 0 or less gives
    // a back instead of dividing.
    return b <= 0 ? a : (a + b - 1) / b;
}
}  // namespace

int GridLayoutGroup::activeChildCount() const {
    return int(ActiveRectChildren(transform()).size());
}

glm::ivec2 GridLayoutGroup::CellCounts(int n) const {
    int count = std::max(1, constraintCount);
    int cols = 1, rows = 1;
    if (constraint == Constraint::FixedColumnCount) {
        cols = count;
        // Zero children would give zero rows; at least one is kept, so an empty grid still has a
        // preferred size of one row.
        rows = std::max(1, CeilDiv(n, cols));
    } else if (constraint == Constraint::FixedRowCount) {
        rows = count;
        cols = std::max(1, CeilDiv(n, rows));
    } else {
        // As many as fit in the rectangle.
        glm::vec2 size(0);
        if (auto* rt = RectTransform::Of(&transform())) size = rt->rect().size();
        auto fit = [](float space, float cell, float gap) {
            // Cells that take no space fit without limit; the clamp below brings this down to the
            // number of children.
            if (cell + gap <= 0) return INT_MAX;
            // The gap is added to the space because n cells have only n - 1 gaps: 320 wide with
            // cells of 100 and gaps of 10 gives 330 / 110 = 3. The 0.001 keeps such an exact fit
            // from rounding down to 2.
            return std::max(1, int(std::floor((space + gap + 0.001f) / (cell + gap))));
        };
        int fitX = fit(size.x - padding.left - padding.right, cellSize.x, spacing.x);
        int fitY = fit(size.y - padding.top - padding.bottom, cellSize.y, spacing.y);
        if (startAxis == StartAxis::Horizontal) {
            // Only the start axis is limited by the space. The other grows with the children and
            // may run past the rectangle.
            cols = std::clamp(fitX, 1, std::max(1, n));
            rows = std::max(1, CeilDiv(n, cols));
        } else {
            rows = std::clamp(fitY, 1, std::max(1, n));
            cols = std::max(1, CeilDiv(n, rows));
        }
    }
    return {cols, rows};
}

glm::vec2 GridLayoutGroup::PreferredSize() const {
    glm::ivec2 c = CellCounts(activeChildCount());
    // Counts the full grid, not just the used cells: four fixed columns ask for four columns'
    // width even with two children.
    return {padding.left + padding.right + float(c.x) * cellSize.x + float(c.x - 1) * spacing.x,
            padding.top + padding.bottom + float(c.y) * cellSize.y + float(c.y - 1) * spacing.y};
}

void GridLayoutGroup::LayoutNow() {
    auto* self = RectTransform::Of(&transform());
    if (!self) return;
    std::vector<RectTransform*> children = ActiveRectChildren(*self);
    int n = int(children.size());
    if (n == 0) return;

    glm::ivec2 counts = CellCounts(n);
    // Cells actually used: a fixed count larger than the children leaves no empty rows or columns.
    int perLine = startAxis == StartAxis::Horizontal ? counts.x : counts.y;
    int lines = CeilDiv(n, perLine);
    // Four fixed columns with two children, filled horizontally, use 2 x 1 cells. Three fixed rows
    // with four children give counts of 2 x 3, but two lines of two fill them, so usedY is 2.
    int usedX = startAxis == StartAxis::Horizontal ? std::min(counts.x, n) : std::min(counts.x, lines);
    int usedY = startAxis == StartAxis::Horizontal ? std::min(counts.y, lines) : std::min(counts.y, n);

    glm::vec2 required(float(usedX) * cellSize.x + float(usedX - 1) * spacing.x,
                       float(usedY) * cellSize.y + float(usedY - 1) * spacing.y);
    glm::vec2 available = self->rect().size();
    int align = int(childAlignment);
    // Relies on the alignment values running row by row from the upper left: 5 gives 5 % 3 = 2, so
    // 1.0 (right), and 5 / 3 = 1, so 0.5 (middle).
    glm::vec2 alignment(float(align % 3) * 0.5f, float(align / 3) * 0.5f);  // 0 left/top .. 1 right/bottom
    // Shares out the space left after cells and padding: 500 wide, 320 required and 10 of padding
    // on each side leave 160, so a centred block starts at 10 + 80 = 90. If the block is too large
    // this is negative, and a centred one sticks out equally on both sides.
    glm::vec2 start(padding.left + (available.x - required.x - padding.left - padding.right) * alignment.x,
                    padding.top + (available.y - required.y - padding.top - padding.bottom) * alignment.y);

    bool fromRight = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    bool fromBottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
    for (int i = 0; i < n; ++i) {
        int x, y;
        // With three per line, child 5 lands at x 2, y 1 when filling horizontally and at x 1, y 2
        // when filling vertically.
        if (startAxis == StartAxis::Horizontal) {
            x = i % perLine;
            y = i / perLine;
        } else {
            x = i / perLine;
            y = i % perLine;
        }
        // Mirrors within the used cells, not the full counts, so the block stays where the
        // alignment put it: with three used columns, 0 becomes 2.
        if (fromRight) x = usedX - 1 - x;
        if (fromBottom) y = usedY - 1 - y;
        // Insets from the left and top edges.
        children[i]->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left,
                                                   start.x + (cellSize.x + spacing.x) * float(x), cellSize.x);
        // Row 0 is at the top: with cells of 100 and gaps of 10, row 2 starts 220 below start.y.
        // The child's own size is replaced by the cell's.
        children[i]->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top,
                                                   start.y + (cellSize.y + spacing.y) * float(y), cellSize.y);
    }
}

}  // namespace tt
