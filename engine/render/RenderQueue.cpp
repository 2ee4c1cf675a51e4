/*
 * Collects one frame's quads and texts, drops quads that cannot show, and writes the rest to a
 * DrawList in drawing order. Begin has to come first, since it sets the screen used for culling
 * and resets the counters. Small entries hold the sort key and an index into the stored quads or
 * texts, so Finish reorders entries without moving the items themselves.
 */
#include "engine/render/RenderQueue.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

namespace tt {

RenderContributor::~RenderContributor() {
    // The derived part is already destroyed here, so Remove must keep to comparing addresses and
    // clearing system_, with no virtual calls.
    if (system_) system_->Remove(*this);
}

void RenderQueue::Begin(const Screen& screen, const Camera& camera) {
    screen_ = screen;
    worldToScreen_ = camera.WorldToScreenMatrix(screen);
    pixelsPerUnit_ = camera.PixelsPerUnit(screen);
    entries_.clear();
    quads_.clear();
    // texts_ is not cleared with the others: textCount_ alone says how many of its slots belong to
    // this frame.
    textCount_ = 0;
    sequence_ = 0;
    culled_ = 0;
}

namespace {
// A NaN depth would break the ordering the sort relies on.
float SortableDepth(float depth) {
    return std::isnan(depth) ? 0.0f : depth;
}

bool Intersects(float minX, float minY, float maxX, float maxY, float x, float y, float w, float h) {
    // Strict comparisons: a quad that merely touches an edge, such as one ending at x = 0, counts
    // as outside.
    return maxX > x && minX < x + w && maxY > y && minY < y + h;
}
}  // namespace

bool RenderQueue::AddQuad(const RenderSortKey& key, const DrawQuad& quad) {
    // Counted before culling, so submittedCount includes culled quads. The gaps this leaves do no
    // harm, as only the order of the numbers matters.
    ++sequence_;
    // Culling tests the bounding box, so a rotated quad whose box overlaps the screen is kept even
    // if its own shape misses it.
    glm::vec2 lo = quad.corners[0], hi = quad.corners[0];
    for (int i = 1; i < 4; ++i) {
        lo = glm::min(lo, quad.corners[i]);
        hi = glm::max(hi, quad.corners[i]);
    }
    glm::vec2 e1 = quad.corners[1] - quad.corners[0], e2 = quad.corners[3] - quad.corners[0];
    // The cross product of two adjacent edges is the quad's area. A mirrored 10 x 4 quad gives
    // -40, hence the absolute value.
    float area = std::abs(e1.x * e2.y - e1.y * e2.x);
    bool visible = std::isfinite(lo.x) && std::isfinite(lo.y) && std::isfinite(hi.x) && std::isfinite(hi.y) &&
                   area > 1e-6f && quad.color.a > 0 &&
                   Intersects(lo.x, lo.y, hi.x, hi.y, 0, 0, float(screen_.width), float(screen_.height)) &&
                   (!quad.clip.enabled || Intersects(lo.x, lo.y, hi.x, hi.y, quad.clip.x, quad.clip.y,
                                                     quad.clip.width, quad.clip.height));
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
    if (textCount_ < texts_.size())
        texts_[textCount_] = text;
    else
        texts_.push_back(text);
    entries_.push_back({key.sortingLayer, key.sortingOrder, SortableDepth(key.depth), sequence_,
                        std::uint32_t(textCount_), true});
    ++textCount_;
}

void RenderQueue::Finish(DrawList& out) {
    // A frame has few distinct keys (one per canvas order, sprite layer and order, depth) and each
    // contributor submits in sequence, so entries are grouped by key and the groups put in order:
    // a stable counting sort, linear in the entries, with buffers kept from frame to frame.
    auto sameKey = [](const Entry& a, const Entry& b) {
        return a.sortingLayer == b.sortingLayer && a.sortingOrder == b.sortingOrder && a.depth == b.depth;
    };
    auto keyBefore = [](const Entry& a, const Entry& b) {
        if (a.sortingLayer != b.sortingLayer) return a.sortingLayer < b.sortingLayer;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        // Reversed against the other two keys: farther items come first, so nearer ones paint over
        // them.
        return a.depth > b.depth;
    };
    constexpr size_t kMaxGroups = 32;
    groupKeys_.clear();
    groupOf_.resize(entries_.size());
    std::uint32_t last = 0;
    // Stops once a 33rd key turns up, leaving groupOf_ only partly filled; the sort below then
    // takes over and discards it.
    for (size_t i = 0; i < entries_.size() && groupKeys_.size() <= kMaxGroups; ++i) {
        const Entry& e = entries_[i];
        // Neighbouring entries mostly share a key when contributors submit in runs, so the
        // previous group is tried before searching the list.
        if (groupKeys_.empty() || !sameKey(groupKeys_[last], e)) {
            std::uint32_t g = 0;
            while (g < groupKeys_.size() && !sameKey(groupKeys_[g], e)) ++g;
            if (g == groupKeys_.size()) groupKeys_.push_back(e);
            last = g;
        }
        groupOf_[i] = last;
    }
    if (groupKeys_.size() > kMaxGroups) {
        // Many keys (sprites at many depths): a plain sort; the sequence makes the order total.
        std::sort(entries_.begin(), entries_.end(), [&](const Entry& a, const Entry& b) {
            if (!sameKey(a, b)) return keyBefore(a, b);
            return a.sequence < b.sequence;
        });
        // With no groups left, the ranking and copying below do nothing and entries_ stays as
        // sorted.
        groupKeys_.clear();
        groupOf_.clear();
    }
    // Rank the groups by key; there are only a handful.
    const std::uint32_t groups = std::uint32_t(groupKeys_.size());
    groupRank_.resize(groups);
    for (std::uint32_t g = 0; g < groups; ++g) {
        std::uint32_t rank = 0;
        for (std::uint32_t h = 0; h < groups; ++h)
            if (keyBefore(groupKeys_[h], groupKeys_[g])) ++rank;
        groupRank_[g] = rank;
    }
    groupStart_.assign(groups + 1, 0);
    // Counts go one slot ahead so that the running sum yields start positions: groups of 3, 2 and
    // 4 give 0, 3, 2, 4 and then 0, 3, 5, 9.
    for (std::uint32_t g : groupOf_) ++groupStart_[groupRank_[g] + 1];
    for (std::uint32_t r = 0; r < groups; ++r) groupStart_[r + 1] += groupStart_[r];
    if (groups > 0) {
        sorted_.resize(entries_.size());
        // Each entry goes to its group's next free place, which then advances. Walking in
        // submission order keeps ties in that order.
        for (size_t i = 0; i < entries_.size(); ++i)
            sorted_[groupStart_[groupRank_[groupOf_[i]]]++] = entries_[i];
        std::swap(entries_, sorted_);
    }
    out.items.clear();
    if (out.texts.size() != textCount_) out.texts.resize(textCount_);
    int nextText = 0;
    for (const Entry& e : entries_) {
        if (e.text) {
            // Texts are renumbered in drawing order, so textIndex refers to the output list and
            // not to the slot in texts_.
            out.texts[nextText] = texts_[e.index];
            out.items.push_back({DrawItem::Kind::Text, nextText, {}});
            ++nextText;
        } else {
            out.items.push_back({DrawItem::Kind::Quad, -1, quads_[e.index]});
        }
    }
}

}  // namespace tt
