#include "engine/backends/sdl/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <pugixml.hpp>
#include <sstream>

#include "engine/platform/Log.h"

namespace tt {

TextureCache::TextureCache(SDL_Renderer* renderer, std::size_t budgetBytes)
    : renderer(renderer), budget(budgetBytes) {}

TextureCache::~TextureCache() {
    Clear();
}

int TextureCache::BucketSide(float side) {
    if (!(side > float(MinSide))) return MinSide;  // NaN too
    if (side >= float(MaxSide)) return MaxSide;
    // The tolerance keeps exact steps (powers of two among them) on their own step despite rounding in log2.
    double step = std::ceil(4.0 * std::log2(double(side)) - 1e-6);
    int rounded = int(std::ceil(std::exp2(step / 4.0) - 1e-6));
    return std::clamp(rounded, MinSide, MaxSide);
}

std::string TextureCache::SvgAtSize(const std::string& svg, float naturalWidth, float naturalHeight,
                                    int width, int height) {
    if (naturalWidth <= 0 || naturalHeight <= 0) return svg;
    pugi::xml_document doc;
    if (!doc.load_buffer(svg.data(), svg.size())) return svg;
    pugi::xml_node root = doc.document_element();
    if (std::string_view(root.name()) != "svg") return svg;
    if (!root.attribute("viewBox")) {
        char viewBox[64];
        std::snprintf(viewBox, sizeof viewBox, "0 0 %g %g", double(naturalWidth), double(naturalHeight));
        root.append_attribute("viewBox") = viewBox;
    }
    root.remove_attribute("width");
    root.remove_attribute("height");
    root.append_attribute("width") = width;
    root.append_attribute("height") = height;
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return out.str();
}

SDL_Texture* TextureCache::Get(const Picture& picture, float width, float height) {
    if (failed.count(picture.id())) return nullptr;
    int side = 0;
    if (picture.kind() == Picture::Kind::Svg) {
        float naturalWidth = std::max(picture.width(), 1e-3f),
              naturalHeight = std::max(picture.height(), 1e-3f);
        side = BucketSide(std::max(width / naturalWidth, height / naturalHeight) *
                          std::max(naturalWidth, naturalHeight));
    }
    Key key{picture.id(), side};
    auto found = byKey.find(key);
    if (found == byKey.end() && side > 0)
        if (auto sides = sidesOf.find(picture.id()); sides != sidesOf.end()) {
            // The smallest texture made for a larger drawing, up to twice as large, serves this one: a
            // picture shrinking or drawn at several sizes is not rasterised again for each.
            int best = 0;
            for (int made : sides->second)
                if (made > side && made <= 2 * side && (best == 0 || made < best)) best = made;
            if (best) found = byKey.find(Key{picture.id(), best});
        }
    if (found != byKey.end()) {
        entries.splice(entries.begin(), entries, found->second);
        return found->second->texture;
    }
    SDL_Texture* texture = Make(picture, side);
    if (!texture) {
        failed.insert(picture.id());
        return nullptr;
    }
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    std::size_t size = std::size_t(w) * std::size_t(h) * 4;
    entries.push_front({key, texture, size});
    byKey[key] = entries.begin();
    if (side > 0) sidesOf[key.picture].push_back(side);
    bytes += size;
    ++made;
    Evict();
    return texture;
}

SDL_Texture* TextureCache::Make(const Picture& picture, int side) {
    SDL_Surface* surface = nullptr;
    const char* error = "";
    if (picture.kind() == Picture::Kind::Pixels) {
        const Pixels& px = picture.pixels();
        if (px.width <= 0 || px.height <= 0 ||
            px.rgba.size() < std::size_t(px.width) * std::size_t(px.height) * 4) {
            Log::Error("Picture '" + picture.name() + "' has no usable pixels");
            return nullptr;
        }
        // The surface only borrows the pixels; the texture copies them.
        surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(px.rgba.data()), px.width,
                                                     px.height, 32, px.width * 4, SDL_PIXELFORMAT_RGBA32);
        if (!surface) error = SDL_GetError();
    } else {
        // Without a size its proportions are unknown, and SDL_image leaks a little on every such failure.
        float naturalWidth = picture.width(), naturalHeight = picture.height();
        if (!(naturalWidth > 0) || !(naturalHeight > 0)) {
            Log::Error("Picture '" + picture.name() +
                       "' has no size: give its root width and height or a viewBox");
            return nullptr;
        }
        float k = float(side) / std::max(naturalWidth, naturalHeight);
        int w = std::max(1, int(std::lround(naturalWidth * k)));
        int h = std::max(1, int(std::lround(naturalHeight * k)));
#if SDL_IMAGE_VERSION_ATLEAST(2, 6, 0)
        const std::string& svg = picture.svg();
        SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), int(svg.size()));
        surface = IMG_LoadSizedSVG_RW(rw, w, h);
        SDL_RWclose(rw);
#else
        std::string svg = SvgAtSize(picture.svg(), naturalWidth, naturalHeight, w, h);
        surface = IMG_LoadTyped_RW(SDL_RWFromConstMem(svg.data(), int(svg.size())), 1, "SVG");
#endif
        if (!surface) error = IMG_GetError();
    }
    if (!surface) {
        Log::Error("Picture '" + picture.name() + "' cannot be rasterised: " + error);
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    if (!texture) {
        Log::Error("Picture '" + picture.name() + "' cannot be made into a texture: " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

void TextureCache::Evict() {
    // The newest entry always stays, even when it alone is over the budget: it is about to be drawn.
    while (bytes > budget && entries.size() > 1) {
        Entry& last = entries.back();
        SDL_DestroyTexture(last.texture);
        bytes -= last.bytes;
        byKey.erase(last.key);
        if (auto sides = sidesOf.find(last.key.picture); sides != sidesOf.end()) {
            std::erase(sides->second, last.key.side);
            if (sides->second.empty()) sidesOf.erase(sides);
        }
        entries.pop_back();
    }
}

void TextureCache::Clear() {
    for (Entry& e : entries) SDL_DestroyTexture(e.texture);
    entries.clear();
    byKey.clear();
    sidesOf.clear();
    failed.clear();
    bytes = 0;
}

}  // namespace tt
