/*
 * Resizes a rectangle to its grid's preferred size, and does nothing without a RectTransform or an
 * enabled grid.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/GameObject.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace tt {

void ContentSizeFitter::FitNow() {
    auto* rt = RectTransform::Of(&transform());
    auto* grid = GetComponent<GridLayoutGroup>();
    if (!rt || !grid || !grid->enabled()) return;
    // Asked once, before either axis changes, so the height does not take account of a width set
    // just below.
    glm::vec2 preferred = grid->PreferredSize();
    if (horizontalFit == Fit::PreferredSize && rt->rect().width != preferred.x)
        rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, preferred.x);
    if (verticalFit == Fit::PreferredSize && rt->rect().height != preferred.y)
        rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, preferred.y);
}

}  // namespace tt
