#include "engine/ui/Image.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawContext.h"

namespace tt {

Rect Image::DrawnRect() const {
    RectTransform* rt = rectTransform();
    return rt ? DrawnRect(rt->rect()) : Rect{};
}

Rect Image::DrawnRect(Rect r) const {
    if (!preserveAspect || !sprite || sprite->rect.z <= 0 || sprite->rect.w <= 0 || r.empty()) return r;
    float spriteRatio = sprite->rect.z / sprite->rect.w;
    float rectRatio = r.width / r.height;
    // The spare room is shared out by the pivot (the rectangle's origin).
    glm::vec2 pivot(-r.x / r.width, -r.y / r.height);
    if (spriteRatio > rectRatio) {
        float h = r.width / spriteRatio;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    } else {
        float w = r.height * spriteRatio;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    }
    return r;
}

void Image::Build(UiDrawContext& ctx) const {
    ctx.AddQuad(DrawnRect(ctx.rect), sprite.get(), color * tint());
}

void Image::ListPictures(const glm::mat4&, std::vector<PictureSize>& out) const {
    const RectTransform* rt = rectTransform();
    if (!sprite || !rt) return;
    // The nearest canvas above, switched on or not: a hidden panel's canvas shows it as it will be shown.
    const Canvas* canvas = nullptr;
    for (const Transform* t = &transform(); t && !canvas; t = t->parent())
        canvas = t->gameObject().GetComponent<Canvas>();
    if (!canvas) return;
    Rect r = DrawnRect(rt->rect());
    auto screen = [&](float x, float y) {
        return canvas->WorldToScreen(transform().TransformPoint({x, y, 0}));
    };
    sprite->ListShown(screen(r.x, r.y), screen(r.x + r.width, r.y), screen(r.x, r.y + r.height), out);
}

}  // namespace tt
