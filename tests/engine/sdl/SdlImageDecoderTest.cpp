#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backends/sdl/SdlImageDecoder.h"

namespace tt {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Encodes an RGBA surface to PNG or JPEG bytes in memory.
Bytes Encode(SDL_Surface* surface, bool png) {
    Bytes buffer(1 << 20);
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), int(buffer.size()));
    int rc = png ? IMG_SavePNG_RW(surface, rw, 0) : IMG_SaveJPG_RW(surface, rw, 0, 95);
    EXPECT_EQ(rc, 0) << IMG_GetError();
    buffer.resize(std::size_t(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    return buffer;
}

SDL_Surface* Filled(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, a));
    return s;
}

Bytes FromText(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

TEST(SdlImageDecoder, PngRoundTripKeepsEveryPixel) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 5, 3, 32, SDL_PIXELFORMAT_RGBA32);
    auto* p = static_cast<std::uint8_t*>(s->pixels);
    std::vector<std::uint8_t> expected;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            for (int c = 0; c < 4; ++c) {
                std::uint8_t v = std::uint8_t(x * 50 + y * 20 + c * 7 + (c == 3 ? 100 : 0));
                p[y * s->pitch + x * 4 + c] = v;
                expected.push_back(v);
            }
    Bytes png = Encode(s, true);
    SDL_FreeSurface(s);

    std::string error;
    auto pixels = SdlImageDecoder().Decode(png, &error);
    ASSERT_TRUE(pixels) << error;
    EXPECT_EQ(pixels->width, 5);
    EXPECT_EQ(pixels->height, 3);
    EXPECT_EQ(pixels->rgba, expected);
}

TEST(SdlImageDecoder, JpegAndSvgDecodeToTheirColours) {
    SDL_Surface* s = Filled(16, 8, 200, 40, 90, 255);
    Bytes jpeg = Encode(s, false);
    SDL_FreeSurface(s);
    Bytes svg = FromText(
        "<svg xmlns='http://www.w3.org/2000/svg' width='12' height='6'><rect width='12' height='6' "
        "fill='#c82850'/>"
        "</svg>");
    for (const Bytes* bytes : {&jpeg, &svg}) {
        std::string error;
        auto pixels = SdlImageDecoder().Decode(*bytes, &error);
        ASSERT_TRUE(pixels) << error;
        EXPECT_EQ(pixels->width, bytes == &jpeg ? 16 : 12);
        EXPECT_EQ(pixels->height, bytes == &jpeg ? 8 : 6);
        const std::uint8_t* mid = &pixels->rgba[std::size_t(pixels->height / 2 * pixels->width + 3) * 4];
        EXPECT_NEAR(mid[0], 200, 6);
        EXPECT_NEAR(mid[1], 40, 6);
        EXPECT_NEAR(mid[2], 80 + (bytes == &jpeg ? 10 : 0), 6);
        EXPECT_EQ(mid[3], 255);
    }
}

TEST(SdlImageDecoder, RefusesGarbageAndHugeImagesWithAReason) {
    SDL_Surface* wide = Filled(SdlImageDecoder::MaxSide + 1, 1, 0, 0, 0, 255);
    Bytes widePng = Encode(wide, true);
    SDL_FreeSurface(wide);
    SDL_Surface* small = Filled(8, 8, 1, 2, 3, 255);
    Bytes truncated = Encode(small, true);
    SDL_FreeSurface(small);
    truncated.resize(40);
    Bytes noise;
    for (int i = 0; i < 300; ++i) noise.push_back(std::uint8_t(i * 37 + 11));
    Bytes jpegHeaderOnly{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0};

    struct Case {
        const char* name;
        Bytes bytes;
        const char* reason;  // part of the error text
    };
    const Case cases[] = {
        {"empty", {}, "no image data"},
        {"noise", noise, "not a PNG, JPEG or SVG"},
        {"bitmap format not accepted", FromText("BM\x3e\0\0\0"), "not a PNG, JPEG or SVG"},
        {"truncated png", truncated, "cannot decode"},
        {"jpeg header only", jpegHeaderOnly, ""},
        {"png too wide", widePng, "too large"},
        {"svg too tall", FromText("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='90000'></svg>"),
         "too large"},
        {"svg without size", FromText("<svg><rect width='5' height='5'/></svg>"), "without a size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(SdlImageDecoder().Decode(c.bytes, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    EXPECT_FALSE(SdlImageDecoder().Decode(noise, nullptr)) << "the error text is optional";
}

}  // namespace
}  // namespace tt
