/*
 * Measures a text by rendering it at its bucket size and scaling the surface back to the caller's
 * units; TextCache wraps with the same WrapPixels, so both break lines alike.
 */
#include "engine/backends/sdl/TextMeasure.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/backends/sdl/FontLibrary.h"

namespace tt {

int WrapPixels(float wrapWidth, float fontSize, int pixelSize) {
    // A width of 100 for size 15 rendered at 20 gives 133. At least 1 is returned for a tiny
    // width, since 0 would turn wrapping off.
    return wrapWidth > 0 ? std::max(1, int(std::floor(wrapWidth * float(pixelSize) / fontSize))) : 0;
}

glm::vec2 MeasureTextBlock(FontLibrary& fonts, const std::string& text, float fontSize, bool bold,
                           float wrapWidth) {
    if (text.empty() || !(fontSize > 0)) return {0, 0};
    TTF_Font* font = fonts.Get(fontSize, bold);
    if (!font) return {0, 0};
    const int size = FontLibrary::BucketSize(fontSize);
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                          Uint32(WrapPixels(wrapWidth, fontSize, size)));
    if (!surface) return {0, 0};
    const float k = fontSize / float(size);
    const glm::vec2 block{float(surface->w) * k, float(surface->h) * k};
    SDL_FreeSurface(surface);
    return block;
}

}  // namespace tt
