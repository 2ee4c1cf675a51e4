#include "engine/render/Sprite.h"

namespace tt {

std::shared_ptr<const Sprite> Sprite::Whole(PicturePtr picture, float pixelsPerUnit, glm::vec2 pivot) {
    auto s = std::make_shared<Sprite>();
    s->name = picture ? picture->name() : std::string();
    s->rect = {0, 0, picture ? picture->width() : 0, picture ? picture->height() : 0};
    s->pivot = pivot;
    s->pixelsPerUnit = pixelsPerUnit;
    s->picture = std::move(picture);
    return s;
}

}  // namespace tt
