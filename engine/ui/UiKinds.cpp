/*
 * Sorts a component by dynamic casts the first time and keeps the result on it, so later calls
 * only read a byte.
 */
#include "engine/ui/UiKinds.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/UiGraphic.h"

namespace tt {

namespace {
constexpr std::uint8_t Sorted = 128;  // kept beside the kind: "sorted already", also for kind 0
}  // namespace

std::uint8_t UiKindOf(const Component& c) {
    // Zero means not sorted yet; a component of no kind keeps 128, so it still returns here, as 0.
    if (std::uint8_t kept = c.keptKind()) return std::uint8_t(kept & ~Sorted);
    std::uint8_t k = 0;
    // The tests are not exclusive: a class matching both mask and graphic gets 4 + 8 = 12.
    if (dynamic_cast<const Canvas*>(&c)) k |= UiKindCanvas;
    if (dynamic_cast<const CanvasGroup*>(&c)) k |= UiKindGroup;
    if (dynamic_cast<const RectMask2D*>(&c)) k |= UiKindMask;
    if (dynamic_cast<const UiGraphic*>(&c)) k |= UiKindGraphic;
    if (dynamic_cast<const GridLayoutGroup*>(&c)) k |= UiKindGrid;
    if (dynamic_cast<const ContentSizeFitter*>(&c)) k |= UiKindFitter;
    if (dynamic_cast<const Button*>(&c)) k |= UiKindButton;
    c.KeepKind(std::uint8_t(k | Sorted));
    return k;
}

}  // namespace tt
