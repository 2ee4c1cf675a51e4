/*
 * Compares a new draw list with a copy of the last one shown, to tell whether drawing it would
 * change anything. Shown stores the copy and the picture ids that Unchanged tests against, so it
 * has to be called after a frame is drawn. A skipped frame leaves the copy as it is.
 */
#include "engine/backends/sdl/ShownFrame.h"

namespace tt {

namespace {

// Two disabled clips are the same whatever their rectangles hold.
bool Same(const ClipRect& a, const ClipRect& b) {
    return a.enabled == b.enabled &&
           (!a.enabled || (a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height));
}

// `shown` may name a picture that is gone: only its address is compared, and the id kept for it.
bool Same(const DrawQuad& now, const DrawQuad& shown, std::uint64_t shownPicture) {
    if (now.picture != shown.picture || (now.picture && now.picture->id() != shownPicture)) return false;
    for (int i = 0; i < 4; ++i)
        if (now.corners[i] != shown.corners[i]) return false;
    return now.uvMin == shown.uvMin && now.uvMax == shown.uvMax && now.color == shown.color &&
           Same(now.clip, shown.clip);
}

bool Same(const DrawText& a, const DrawText& b) {
    return a.text == b.text && a.fontSize == b.fontSize && a.color == b.color && a.origin == b.origin &&
           a.xAxis == b.xAxis && a.yAxis == b.yAxis && a.align == b.align && a.bold == b.bold &&
           Same(a.clip, b.clip);
}

}  // namespace

bool ShownFrame::Unchanged(const DrawList& list) {
    // Starting from 0, the count lets 59 equal frames pass; the next call returns false, and Shown
    // starts the count again.
    if (!known_ || skipped_ >= kMaxSkipped) return false;
    // Equal item counts let the loop below index both lists and pictures_ with one i.
    if (list.screenWidth != list_.screenWidth || list.screenHeight != list_.screenHeight ||
        list.clearColor != list_.clearColor || list.items.size() != list_.items.size() ||
        list.texts.size() != list_.texts.size())
        return false;
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        const DrawItem& a = list.items[i];
        const DrawItem& b = list_.items[i];
        if (a.kind != b.kind) return false;
        // Text items must name the same index and equal texts; an index outside the list is
        // compared by its number alone.
        if (a.kind == DrawItem::Kind::Quad) {
            if (!Same(a.quad, b.quad, pictures_[i])) return false;
        } else if (a.textIndex != b.textIndex ||
                   (a.textIndex >= 0 && std::size_t(a.textIndex) < list.texts.size() &&
                    !Same(list.texts[std::size_t(a.textIndex)], list_.texts[std::size_t(b.textIndex)]))) {
            return false;
        }
    }
    ++skipped_;
    return true;
}

void ShownFrame::Shown(const DrawList& list) {
    list_.screenWidth = list.screenWidth;
    list_.screenHeight = list.screenHeight;
    list_.clearColor = list.clearColor;
    list_.items = list.items;
    list_.texts = list.texts;
    pictures_.resize(list.items.size());
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        const DrawItem& item = list.items[i];
        // The id is taken now, while the picture is still there to ask.
        pictures_[i] = item.kind == DrawItem::Kind::Quad && item.quad.picture ? item.quad.picture->id() : 0;
    }
    known_ = true;
    skipped_ = 0;
}

}  // namespace tt
