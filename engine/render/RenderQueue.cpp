#include "engine/render/RenderQueue.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

namespace tt {

RenderContributor::~RenderContributor() {
    if (system_) system_->Remove(*this);
}

void RenderQueue::Begin(const Screen& screen, const Camera& camera) {
    screen_ = screen;
    worldToScreen_ = camera.WorldToScreenMatrix(screen);
    pixelsPerUnit_ = camera.PixelsPerUnit(screen);
    entries_.clear();
    quads_.clear();
    textCount_ = 0;
    sequence_ = 0;
    culled_ = 0;
}

namespace {
// A NaN depth would break the ordering the sort relies on.
float SortableDepth(float depth) { return std::isnan(depth) ? 0.0f : depth; }

bool Intersects(float minX, float minY, float maxX, float maxY, float x, float y, float w, float h) {
    return maxX > x && minX < x + w && maxY > y && minY < y + h;
}
}  // namespace

bool RenderQueue::AddQuad(const RenderSortKey& key, const DrawQuad& quad) {
    ++sequence_;
    glm::vec2 lo = quad.corners[0], hi = quad.corners[0];
    for (int i = 1; i < 4; ++i) {
        lo = glm::min(lo, quad.corners[i]);
        hi = glm::max(hi, quad.corners[i]);
    }
    glm::vec2 e1 = quad.corners[1] - quad.corners[0], e2 = quad.corners[3] - quad.corners[0];
    float area = std::abs(e1.x * e2.y - e1.y * e2.x);
    bool visible = std::isfinite(lo.x) && std::isfinite(lo.y) && std::isfinite(hi.x) && std::isfinite(hi.y) &&
                   area > 1e-6f && quad.color.a > 0 &&
                   Intersects(lo.x, lo.y, hi.x, hi.y, 0, 0, float(screen_.width), float(screen_.height)) &&
                   (!quad.clip.enabled ||
                    Intersects(lo.x, lo.y, hi.x, hi.y, quad.clip.x, quad.clip.y, quad.clip.width, quad.clip.height));
    if (!visible) {
        ++culled_;
        return false;
    }
    entries_.push_back({key.sortingLayer, key.sortingOrder, SortableDepth(key.depth), sequence_,
                        std::uint32_t(quads_.size()), false});
    quads_.push_back(quad);
    return true;
}

void RenderQueue::AddText(const RenderSortKey& key, const DrawText& text) {
    ++sequence_;
    if (textCount_ < texts_.size()) texts_[textCount_] = text;
    else texts_.push_back(text);
    entries_.push_back({key.sortingLayer, key.sortingOrder, SortableDepth(key.depth), sequence_,
                        std::uint32_t(textCount_), true});
    ++textCount_;
}

void RenderQueue::Finish(DrawList& out) {
    // The sequence number makes the order total, so the unstable sort gives the stable result
    // without the temporary buffer a stable sort allocates.
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        if (a.sortingLayer != b.sortingLayer) return a.sortingLayer < b.sortingLayer;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.sequence < b.sequence;
    });
    out.items.clear();
    if (out.texts.size() != textCount_) out.texts.resize(textCount_);
    int nextText = 0;
    for (const Entry& e : entries_) {
        if (e.text) {
            out.texts[nextText] = texts_[e.index];
            out.items.push_back({DrawItem::Kind::Text, nextText, {}});
            ++nextText;
        } else {
            out.items.push_back({DrawItem::Kind::Quad, -1, quads_[e.index]});
        }
    }
}

}  // namespace tt
