#pragma once
#include "engine/core/Component.h"

namespace tt {

// Clips everything below its object to its rectangle on screen (intersected with the masks above it);
// presses outside the rectangle do not reach the elements below it. Needs a RectTransform object.
class RectMask2D : public Behaviour<RectMask2D> {};

}  // namespace tt
