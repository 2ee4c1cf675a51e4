/*
 * Turns PNG or JPEG bytes held in memory into tightly packed RGBA pixels, four bytes each, through
 * SDL_image. The header is checked before any decoding: its format picks the codec, and its size
 * must match the decoded surface. Every failure ends in one helper that logs a warning, hands the
 * message to a caller that gave a place for it, and yields an empty result.
 */
#include "engine/backends/sdl/SdlImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstring>

#include "engine/platform/ImageHeader.h"
#include "engine/platform/Log.h"

namespace tt {

namespace {

std::optional<Pixels> Fail(std::string* error, std::string text) {
    // Logged first, because the move below may leave the text empty.
    Log::Warning("Image not decoded: " + text);
    if (error) *error = std::move(text);
    return std::nullopt;
}

std::string SizeText(int w, int h) {
    return std::to_string(w) + "x" + std::to_string(h);
}

}  // namespace

std::optional<Pixels> SdlImageDecoder::Decode(std::span<const std::uint8_t> bytes, std::string* error) {
    std::string refused;
    std::optional<ImageHeader> header = CheckImageHeader(bytes, &refused);
    if (!header) return Fail(error, refused);
    // SDL takes the length as an int, so the cast below needs this bound.
    if (bytes.size() > std::size_t(INT_MAX)) return Fail(error, "image data too large");
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) return Fail(error, std::string("cannot read image data: ") + SDL_GetError());

    // Only the codec of the format checked; the others stay out of reach of outside bytes.
    SDL_Surface* loaded = header->format == ImageFormat::Png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
    // The loaders leave the stream open, so it is closed here whether or not decoding worked.
    SDL_RWclose(rw);
    if (!loaded) return Fail(error, std::string("cannot decode image: ") + IMG_GetError());
    // The codec must have read the size that was checked.
    if (std::int64_t(loaded->w) != std::int64_t(header->width) ||
        std::int64_t(loaded->h) != std::int64_t(header->height)) {
        // Built before the surface is freed, as it reads the surface's size.
        std::string text = "decoded size " + SizeText(loaded->w, loaded->h) + " differs from its header's " +
                           std::to_string(header->width) + "x" + std::to_string(header->height);
        SDL_FreeSurface(loaded);
        return Fail(error, text);
    }
    // RGBA32 means R, G, B, A in memory order on either endianness.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return Fail(error, std::string("cannot convert image: ") + SDL_GetError());

    Pixels out;
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(std::size_t(out.width) * std::size_t(out.height) * 4);
    SDL_LockSurface(rgba);
    // Copied by row because a surface's pitch may exceed width * 4; at width 3, row 2 lands at
    // byte 24.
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
