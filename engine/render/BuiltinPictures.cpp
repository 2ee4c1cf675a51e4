/*
 * Draws two small pictures as SVG text and wraps each as a sprite. The results sit in
 * function-local statics, so the first call builds them and later calls return the same shared
 * object; asking for a sprite also creates its picture.
 */
#include "engine/render/BuiltinPictures.h"

namespace tt {

PicturePtr BuiltinPictures::SoftDot() {
    static const PicturePtr picture = Picture::FromSvg(
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">)svg"
        R"svg(<defs><radialGradient id="g" cx="32" cy="32" r="32" gradientUnits="userSpaceOnUse">)svg"
        R"svg(<stop offset="0" stop-color="#fff" stop-opacity="1"/>)svg"
        R"svg(<stop offset="0.45" stop-color="#fff" stop-opacity="0.8"/>)svg"
        R"svg(<stop offset="1" stop-color="#fff" stop-opacity="0"/>)svg"
        R"svg(</radialGradient></defs><circle cx="32" cy="32" r="32" fill="url(#g)"/></svg>)svg",
        "builtin:SoftDot");
    return picture;
}

PicturePtr BuiltinPictures::WhiteSquare() {
    static const PicturePtr picture = Picture::FromSvg(
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">)svg"
        R"svg(<rect x="0" y="0" width="16" height="16" fill="#fff"/></svg>)svg",
        "builtin:WhiteSquare");
    return picture;
}

SpritePtr BuiltinPictures::SoftDotSprite() {
    // The 64 matches the SVG's width, giving 64 / 64 = 1 world unit across, so the two numbers
    // have to change together.
    static const SpritePtr sprite = Sprite::Whole(SoftDot(), 64);
    return sprite;
}

SpritePtr BuiltinPictures::WhiteSquareSprite() {
    static const SpritePtr sprite = Sprite::Whole(WhiteSquare(), 16);
    return sprite;
}

}  // namespace tt
