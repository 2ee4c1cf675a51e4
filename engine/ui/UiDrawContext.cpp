/*
 * Turns quads and text given in an element's local space into screen-space entries of a render
 * queue. The add calls use toCanvas, clip, alpha, key and objectId as they stand at that moment,
 * so these must be set for an element before it draws.
 */
#include "engine/ui/UiDrawContext.h"

#include "engine/ui/Canvas.h"

namespace tt {

UiDrawContext::UiDrawContext(RenderQueue& queue, const Canvas& canvas)
    : queue_(queue), canvas_(canvas), scale_(canvas.scaleFactor()), offset_(canvas.size() * 0.5f) {}

// Canvas space has its origin at the centre; offset_ moves it to the lower-left corner before
// scaling, so on an 800 by 600 canvas at scale 2 the centre lands on (800, 600).
glm::vec2 UiDrawContext::ToScreen(glm::vec2 local) const {
    return (glm::vec2(toCanvas * glm::vec4(local, 0, 1)) + offset_) * scale_;
}

float UiDrawContext::VerticalPixelScale() const {
    return glm::length(glm::vec2(toCanvas[1])) * scale_;
}

void UiDrawContext::AddQuad(const Rect& local, const Sprite* sprite, glm::vec4 color) {
    if (clip.enabled && (clip.width <= 0 || clip.height <= 0)) return;
    DrawQuad q;
    q.corners[0] = ToScreen({local.x, local.y});
    q.corners[1] = ToScreen({local.x + local.width, local.y});
    q.corners[2] = ToScreen({local.x + local.width, local.y + local.height});
    q.corners[3] = ToScreen({local.x, local.y + local.height});
    if (sprite) {
        q.picture = sprite->picture.get();
        if (const Picture* p = q.picture; p && p->width() > 0 && p->height() > 0) {
            // The sprite's rectangle is in picture pixels: x 64 and width 32 in a picture 256 wide
            // give 0.25 to 0.375.
            const glm::vec4& r = sprite->rect;
            q.uvMin = {r.x / p->width(), r.y / p->height()};
            q.uvMax = {(r.x + r.z) / p->width(), (r.y + r.w) / p->height()};
        }
    }
    color.a *= alpha;
    q.color = color;
    q.clip = clip;
    q.objectId = objectId;
    queue_.AddQuad(key, q);
}

void UiDrawContext::AddText(const Rect& local, const std::string& text, float fontSize, glm::vec4 color,
                            TextAlign align, bool bold) {
    if (text.empty()) return;
    if (clip.enabled && (clip.width <= 0 || clip.height <= 0)) return;
    color.a *= alpha;
    if (color.a <= 0) return;
    DrawText t;
    t.text = text;
    t.origin = ToScreen({local.x, local.y});
    // Edge vectors rather than a size, so that a rotated rectangle keeps its direction.
    t.xAxis = ToScreen({local.x + local.width, local.y}) - t.origin;
    t.yAxis = ToScreen({local.x, local.y + local.height}) - t.origin;
    t.fontSize = fontSize * VerticalPixelScale();
    t.color = color;
    t.align = align;
    t.bold = bold;
    t.clip = clip;
    t.objectId = objectId;
    queue_.AddText(key, t);
}

}  // namespace tt
