/*
 * Stores a new screen size, clamping each side separately: 0 x 720 becomes 1 x 720.
 */
#include "engine/render/Screen.h"

#include <algorithm>

namespace tt {

void Screen::SetResolution(int newWidth, int newHeight) {
    width = std::max(newWidth, 1);
    height = std::max(newHeight, 1);
}

}  // namespace tt
