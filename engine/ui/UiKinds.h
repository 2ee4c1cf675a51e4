#pragma once
#include <cstdint>

namespace tt {

class Component;

// What the interface does with a component, as bits: the walks over the interface visit every component
// of every object each frame, so each component is sorted once and its kind kept on it.
enum UiKind : std::uint8_t {
    UiKindCanvas = 1,
    UiKindGroup = 2,
    UiKindMask = 4,
    UiKindGraphic = 8,
    UiKindGrid = 16,
    UiKindFitter = 32,
    UiKindButton = 64,
};

// The UiKind bits of the component (0 for one the interface has nothing to do with).
std::uint8_t UiKindOf(const Component& c);

}  // namespace tt
