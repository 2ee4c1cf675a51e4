/*
 * Makes a sprite that covers a whole picture, and works out how large that picture appears on
 * screen when a sprite cut from it is drawn.
 */
#include "engine/render/Sprite.h"

#include <cmath>

namespace tt {

std::shared_ptr<const Sprite> Sprite::Whole(PicturePtr picture, float pixelsPerUnit, glm::vec2 pivot) {
    auto s = std::make_shared<Sprite>();
    s->name = picture ? picture->name() : std::string();
    // A null picture gives a zero rectangle, which ListShown skips.
    s->rect = {0, 0, picture ? picture->width() : 0, picture ? picture->height() : 0};
    s->pivot = pivot;
    s->pixelsPerUnit = pixelsPerUnit;
    // Moved last, because the name and rectangle above still read from it.
    s->picture = std::move(picture);
    return s;
}

void Sprite::ListShown(glm::vec2 lowerLeft, glm::vec2 lowerRight, glm::vec2 upperLeft,
                       std::vector<PictureSize>& out) const {
    // Written as !(x > 0) so that NaN is refused along with zero and negative sizes; rect.z and
    // rect.w are divisors below.
    if (!picture || !(picture->width() > 0) || !(picture->height() > 0) || !(rect.z > 0) || !(rect.w > 0))
        return;
    // Scales the drawn edge up from the rectangle to the picture: a cell 100 wide in a picture 400
    // wide, drawn 50 pixels wide, gives 200.
    float width = glm::length(lowerRight - lowerLeft) * picture->width() / rect.z;
    float height = glm::length(upperLeft - lowerLeft) * picture->height() / rect.w;
    // A picture shown without area (scaled to nothing, waiting to pop up) is made when it first shows.
    if (!(width >= 1 && height >= 1) || !std::isfinite(width) || !std::isfinite(height)) return;
    out.push_back({picture.get(), width, height});
}

}  // namespace tt
