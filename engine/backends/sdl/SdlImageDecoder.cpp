#include "engine/backends/sdl/SdlImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace tt {

namespace {

struct HeaderSize {
    std::uint32_t width = 0, height = 0;  // 0 when the header does not say
};

std::uint32_t BigEndian(const std::uint8_t* p, int count) {
    std::uint32_t v = 0;
    for (int i = 0; i < count; ++i) v = (v << 8) | p[i];
    return v;
}

// Sizes read from the headers, so that a huge image is refused before the codec allocates its pixels.
HeaderSize PngSize(std::span<const std::uint8_t> b) {
    if (b.size() < 24) return {};
    return {BigEndian(&b[16], 4), BigEndian(&b[20], 4)};  // IHDR follows the 8-byte signature
}

HeaderSize JpegSize(std::span<const std::uint8_t> b) {
    std::size_t i = 2;
    while (i + 4 <= b.size()) {
        if (b[i] != 0xFF) return {};
        std::uint8_t marker = b[i + 1];
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // markers without a length
            i += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return {};  // end of image, start of scan: no frame header seen
        bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (i + 9 > b.size()) return {};
            return {BigEndian(&b[i + 7], 2), BigEndian(&b[i + 5], 2)};
        }
        i += 2 + BigEndian(&b[i + 2], 2);
    }
    return {};
}

HeaderSize SvgSize(std::span<const std::uint8_t> b) {
    auto picture = Picture::FromSvg(std::string(reinterpret_cast<const char*>(b.data()), b.size()), "");
    return {std::uint32_t(std::ceil(std::max(0.f, picture->width()))),
            std::uint32_t(std::ceil(std::max(0.f, picture->height())))};
}

std::optional<Pixels> Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return std::nullopt;
}

std::string SizeText(std::uint32_t w, std::uint32_t h) {
    return std::to_string(w) + "x" + std::to_string(h);
}

}  // namespace

std::optional<Pixels> SdlImageDecoder::Decode(std::span<const std::uint8_t> bytes, std::string* error) {
    if (bytes.empty()) return Fail(error, "no image data");
    if (bytes.size() > std::size_t(INT_MAX)) return Fail(error, "image data too large");
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) return Fail(error, std::string("cannot read image data: ") + SDL_GetError());

    // Only the formats the game downloads; the codecs for everything else stay out of reach of outside bytes.
    const char* type = nullptr;
    HeaderSize size;
    if (IMG_isPNG(rw)) {
        type = "PNG";
        size = PngSize(bytes);
    } else if (IMG_isJPG(rw)) {
        type = "JPG";
        size = JpegSize(bytes);
    } else if (IMG_isSVG(rw)) {
        type = "SVG";
        size = SvgSize(bytes);
        if (size.width == 0 || size.height == 0) {  // SDL_image would leak a little on each of these
            SDL_RWclose(rw);
            return Fail(error, "SVG without a size (width and height or a viewBox on its root)");
        }
    } else {
        SDL_RWclose(rw);
        return Fail(error, "not a PNG, JPEG or SVG image");
    }
    auto tooLarge = [](std::uint32_t w, std::uint32_t h) {
        return w > std::uint32_t(MaxSide) || h > std::uint32_t(MaxSide);
    };
    if (tooLarge(size.width, size.height)) {
        SDL_RWclose(rw);
        return Fail(error, "image too large: " + SizeText(size.width, size.height));
    }

    SDL_Surface* loaded = IMG_LoadTyped_RW(rw, 1, type);
    if (!loaded) return Fail(error, std::string("cannot decode image: ") + IMG_GetError());
    if (loaded->w <= 0 || loaded->h <= 0 || tooLarge(std::uint32_t(loaded->w), std::uint32_t(loaded->h))) {
        std::string text =
            "unusable image size: " + SizeText(std::uint32_t(loaded->w), std::uint32_t(loaded->h));
        SDL_FreeSurface(loaded);
        return Fail(error, text);
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return Fail(error, std::string("cannot convert image: ") + SDL_GetError());

    Pixels out;
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(std::size_t(out.width) * std::size_t(out.height) * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < out.height; ++y)
        std::memcpy(
            &out.rgba[std::size_t(y) * std::size_t(out.width) * 4],
            static_cast<const std::uint8_t*>(rgba->pixels) + std::size_t(y) * std::size_t(rgba->pitch),
            std::size_t(out.width) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return out;
}

}  // namespace tt
