#include "engine/backends/headless/HeadlessBackend.h"

#include <algorithm>

namespace tt {

void HeadlessBackend::PollEvents(std::vector<InputEvent>& out) {
    out.insert(out.end(), pending_.begin(), pending_.end());
    pending_.clear();
}

void HeadlessBackend::Present(const DrawList& list) {
    // Assigning into the kept list reuses its buffers.
    last_.screenWidth = list.screenWidth;
    last_.screenHeight = list.screenHeight;
    last_.clearColor = list.clearColor;
    last_.items = list.items;
    last_.texts = list.texts;
    ++presentCount_;
}

void HeadlessBackend::SetScreenSize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
}

}  // namespace tt
