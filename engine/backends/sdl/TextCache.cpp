/*
 * Renders strings to textures and hands the same texture out again while the budget lasts. Get
 * finds a key through byKey, which points into the list entries: a hit moves to the front, a miss
 * is rendered, put in front and followed by Evict, which trims from the back. The list, the map
 * and bytes describe the same textures, so they have to change together.
 */
#include "engine/backends/sdl/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>

#include "engine/backends/sdl/FontLibrary.h"
#include "engine/backends/sdl/TextMeasure.h"
#include "engine/platform/Log.h"

namespace tt {

std::size_t TextCache::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<std::string>()(k.text);
    for (std::size_t part :
         {std::size_t(k.size), std::size_t(k.wrap), std::size_t(k.bold), std::size_t(k.align)})
        h = h * 1000003u ^ part;
    return h;
}

TextCache::TextCache(SDL_Renderer* renderer, FontLibrary& fonts, std::size_t budgetBytes)
    : renderer(renderer), fonts(fonts), budget(budgetBytes) {}

TextCache::~TextCache() {
    Clear();
}

TextCache::Result TextCache::Get(const std::string& text, float fontSize, bool bold, TextAlign align,
                                 float wrapWidth) {
    // Written as a negation so that a NaN size is refused too.
    if (text.empty() || !(fontSize > 0)) return {};
    int size = FontLibrary::BucketSize(fontSize);
    // The wrap width in the pixels the text is rendered at.
    int wrap = WrapPixels(wrapWidth, fontSize, size);
    Key key{text, size, wrap, bold, align};
    if (auto it = byKey.find(key); it != byKey.end()) {
        // Splicing relinks the node without copying it, so the iterators held in byKey stay valid.
        entries.splice(entries.begin(), entries, it->second);
        return it->second->result;
    }
    TTF_Font* font = fonts.Get(fontSize, bold);
    if (!font) return {};
    // Alignment is a setting of the font, which may still carry the one from an earlier call.
    TTF_SetFontWrappedAlign(font, align == TextAlign::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == TextAlign::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                               : TTF_WRAPPED_ALIGN_RIGHT);
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, Uint32(wrap));
    if (!surface) {
        Log::Error("Text '" + text + "' cannot be rendered: " + TTF_GetError());
        return {};
    }
    Result result;
    result.width = surface->w;
    result.height = surface->h;
    result.pixelSize = size;
    // Ids start at 1, leaving 0 for no texture. Clear does not reset made, so an id is not given
    // out again after it.
    result.id = std::uint64_t(made) + 1;
    result.texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    if (!result.texture) {
        Log::Error("Text '" + text + "' cannot be made into a texture: " + SDL_GetError());
        return {};
    }
    SDL_SetTextureBlendMode(result.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(result.texture, SDL_ScaleModeLinear);
    std::size_t size4 = std::size_t(result.width) * std::size_t(result.height) * 4;
    entries.push_front({std::move(key), result, size4});
    // key was moved into the entry above, so the map copies it from there.
    byKey[entries.front().key] = entries.begin();
    bytes += size4;
    ++made;
    Evict();
    return result;
}

void TextCache::Evict() {
    // The newest entry stays even when it alone exceeds the budget, because Get is about to return
    // its texture.
    while (bytes > budget && entries.size() > 1) {
        Entry& last = entries.back();
        SDL_DestroyTexture(last.result.texture);
        bytes -= last.bytes;
        byKey.erase(last.key);
        entries.pop_back();
    }
}

void TextCache::Clear() {
    for (Entry& e : entries) SDL_DestroyTexture(e.result.texture);
    entries.clear();
    byKey.clear();
    bytes = 0;
}

}  // namespace tt
