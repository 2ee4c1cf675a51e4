#pragma once
#include "engine/platform/Picture.h"
#include "engine/render/Sprite.h"

namespace tt {

// Pictures the runtime draws without any asset, made once from inline SVG and shared.
class BuiltinPictures {
  public:
    // A white dot fading softly to transparent at its rim (particles), 64 x 64.
    static PicturePtr SoftDot();
    // A plain white square (solid shapes that want a picture), 16 x 16.
    static PicturePtr WhiteSquare();
    // The same as sprites one world unit across, pivot in the middle.
    static SpritePtr SoftDotSprite();
    static SpritePtr WhiteSquareSprite();
};

}  // namespace tt
