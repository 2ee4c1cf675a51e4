/*
 * Tests SdlImageDecoder with images made in memory. Encode turns an SDL surface into PNG or JPEG
 * bytes, while the crafted helpers supply headers that claim sizes without holding the pixels.
 * Images that should decode are compared by size and colour; for the refused ones both the error
 * text and the logged warning are checked. Surfaces are freed by the test that made them, once
 * their bytes are encoded.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backends/sdl/SdlImageDecoder.h"
#include "engine/platform/ImageHeader.h"
#include "engine/platform/Log.h"
#include "support/CraftedImages.h"

namespace tt {
namespace {

using crafted::Bytes;

// Encodes an RGBA surface to PNG or JPEG bytes in memory.
Bytes Encode(SDL_Surface* surface, bool png) {
    // A memory stream cannot grow, so 1 MiB is the limit for an encoded image; a larger one would
    // fail to save and be reported below.
    Bytes buffer(1 << 20);
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), int(buffer.size()));
    // The 0 after rw leaves the stream open, as its position is still needed.
    int rc = png ? IMG_SavePNG_RW(surface, rw, 0) : IMG_SaveJPG_RW(surface, rw, 0, 95);
    EXPECT_EQ(rc, 0) << IMG_GetError();
    // The position after saving is the encoded length, and it must be read before the stream is
    // closed.
    buffer.resize(std::size_t(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    return buffer;
}

SDL_Surface* Filled(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    // The caller owns the surface and must free it.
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
                // Each channel differs, alpha included, so swapped channels or colours multiplied
                // by alpha would show. Sums above 255 wrap: x = 4, y = 2, c = 3 gives 200 + 40 +
                // 21 + 100 = 361, stored as 105.
                std::uint8_t v = std::uint8_t(x * 50 + y * 20 + c * 7 + (c == 3 ? 100 : 0));
                // The surface's rows are pitch bytes apart, while expected is packed, so the
                // decoder must return rows without padding: 5 * 3 * 4 = 60 bytes.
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

TEST(SdlImageDecoder, JpegDecodesToItsColour) {
    SDL_Surface* s = Filled(16, 8, 200, 40, 90, 255);
    Bytes jpeg = Encode(s, false);
    SDL_FreeSurface(s);
    std::string error;
    auto pixels = SdlImageDecoder().Decode(jpeg, &error);
    ASSERT_TRUE(pixels) << error;
    EXPECT_EQ(pixels->width, 16);
    EXPECT_EQ(pixels->height, 8);
    // Row 4, column 3, at byte (4 * 16 + 3) * 4 = 268.
    const std::uint8_t* mid = &pixels->rgba[std::size_t(4 * 16 + 3) * 4];
    // JPEG is lossy, hence the tolerance; it carries no alpha, so that must come back as exactly
    // 255.
    EXPECT_NEAR(mid[0], 200, 6);
    EXPECT_NEAR(mid[1], 40, 6);
    EXPECT_NEAR(mid[2], 90, 6);
    EXPECT_EQ(mid[3], 255);
}

// Refusals come from the image's own header before the codec runs (no "cannot decode" for those), and
// each is logged. SVG never reaches its codec: the nested and the commented-out roots below are the
// kind whose outer size says one thing and whose drawn size another.
TEST(SdlImageDecoder, RefusesGarbageSvgAndHugeImagesWithAReason) {
    // One pixel over the limit, and a single row high so that the image stays small.
    SDL_Surface* wide = Filled(int(MaxImageSide) + 1, 1, 0, 0, 0, 255);
    Bytes widePng = Encode(wide, true);
    SDL_FreeSurface(wide);
    SDL_Surface* small = Filled(8, 8, 1, 2, 3, 255);
    Bytes truncated = Encode(small, true);
    SDL_FreeSurface(small);
    // A PNG's signature and header chunk take 33 bytes, so 40 keep the size readable and cut what
    // follows. The header check passes and the codec is the one to fail.
    truncated.resize(40);
    Bytes noise;
    // Starts with 11, 48, 85, which matches neither format's signature, and is the same on each
    // run.
    for (int i = 0; i < 300; ++i) noise.push_back(std::uint8_t(i * 37 + 11));
    // Only headers, so the refusal has to come from the claimed size alone.
    Bytes hugePng = crafted::PngHeader(100000, 100000);
    Bytes hugeJpeg = crafted::Jpeg({crafted::App0, crafted::Frame(65000, 65000)});

    struct Case {
        const char* name;
        Bytes bytes;
        const char* reason;  // part of the error text
    };
    const Case cases[] = {
        {"empty", {}, "no image data"},
        {"noise", noise, "not a PNG or JPEG"},
        {"bitmap format not accepted", FromText("BM\x3e\0\0\0"), "not a PNG or JPEG"},
        {"svg",
         FromText("<svg xmlns='http://www.w3.org/2000/svg' width='12' height='6'><rect width='12' "
                  "height='6' fill='#c82850'/></svg>"),
         "not a PNG or JPEG"},
        {"svg inside a small svg",
         FromText("<svg xmlns='http://www.w3.org/2000/svg' width='1' height='1'><svg width='40000' "
                  "height='40000'><rect width='40000' height='40000'/></svg></svg>"),
         "not a PNG or JPEG"},
        {"svg behind a commented-out root",
         FromText("<!-- <svg width='1' height='1'> --><svg xmlns='http://www.w3.org/2000/svg' width='1e999' "
                  "height='40000'/>"),
         "not a PNG or JPEG"},
        {"truncated png", truncated, "cannot decode"},
        {"jpeg header only", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0}, "cut short"},
        {"png too wide", widePng, "too large"},
        {"png header claiming a huge size", hugePng, "image too large: 100000x100000"},
        {"jpeg header claiming a huge size", hugeJpeg, "image too large: 65000x65000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so a warning from an earlier one cannot satisfy the check.
        LogCapture log;
        std::string error;
        EXPECT_FALSE(SdlImageDecoder().Decode(c.bytes, &error));
        // The reason need only be part of the error, but the log must hold the whole error after
        // its prefix.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "Image not decoded: " + error)) << log.All();
    }
    LogCapture log;
    // Without a string to fill, the refusal must still reach the log.
    EXPECT_FALSE(SdlImageDecoder().Decode(noise, nullptr)) << "the error text is optional";
    EXPECT_TRUE(log.Contains("Image not decoded: not a PNG or JPEG image"));
}

}  // namespace
}  // namespace tt
