/*
 * Exercises the text form of small pictures: encoding and decoding, refusal of damaged texts, and
 * shrinking. Pictures are generated in memory, either from a colour function or as seeded noise,
 * so no image files are needed. The text is a version, a width and a height, each followed by a
 * colon, and then the packed pixels; the tests split it at the last colon to measure or tamper
 * with one part alone.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>

#include "engine/platform/CompactPicture.h"

namespace tt {
namespace {

// Asks for colours row by row from the top, left to right, which matters to callers whose function
// keeps state, as the noise does. Pixels come out fully opaque.
Pixels Make(int w, int h, const std::function<std::array<std::uint8_t, 3>(int, int)>& colour) {
    Pixels p;
    p.width = w;
    p.height = h;
    // Widened before multiplying, so the product is not computed in int.
    p.rgba.resize(std::size_t(w) * std::size_t(h) * 4);
    std::size_t i = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, i += 4) {
            auto c = colour(x, y);
            p.rgba[i] = c[0];
            p.rgba[i + 1] = c[1];
            p.rgba[i + 2] = c[2];
            p.rgba[i + 3] = 255;
        }
    return p;
}

// Ignores the coordinates and draws three numbers per pixel, keeping the low eight bits of each.
// Equal seeds and sizes give equal pictures.
Pixels Noise(int w, int h, unsigned seed) {
    std::mt19937 random(seed);
    return Make(w, h, [&](int, int) {
        return std::array<std::uint8_t, 3>{std::uint8_t(random()), std::uint8_t(random()),
                                           std::uint8_t(random())};
    });
}

// Every kind of picture comes back as it went in, to the 5-6-5 bits kept, and never longer than the
// bound for its size; flat art is a small fraction of it.
TEST(CompactPicture, PicturesComeBackWithinTheBoundForTheirSize) {
    struct Case {
        const char* name;
        Pixels picture;
        std::size_t atMost;
    };
    const Case cases[] = {
        {"flat",
         Make(64, 64,
              [](int, int) {
                  return std::array<std::uint8_t, 3>{200, 120, 40};
              }),
         64},
        {"stripes",
         Make(64, 64,
              [](int x, int) {
                  // Integer division makes eight bands of eight columns, with red going from 0 to
                  // 7 * 30 = 210 in steps of 30.
                  return std::array<std::uint8_t, 3>{std::uint8_t(x / 8 * 30), 0, 255};
              }),
         100},
        {"noise", Noise(64, 64, 7), CompactPicture::MaxText(64, 64)},
        {"one pixel",
         Make(1, 1,
              [](int, int) {
                  return std::array<std::uint8_t, 3>{255, 255, 255};
              }),
         16},
        {"odd size", Noise(3, 130, 2), CompactPicture::MaxText(3, 130)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = CompactPicture::Encode(c.picture);
        // Counts what follows the last colon, so the header is left out of the limit. Without any
        // colon, npos + 1 wraps to 0 and the whole text is counted.
        EXPECT_LE(text.size() - text.rfind(':') - 1, c.atMost);
        std::string why;
        auto back = CompactPicture::Decode(text, &why);
        ASSERT_TRUE(back) << why;
        ASSERT_EQ(back->width, c.picture.width);
        ASSERT_EQ(back->height, c.picture.height);
        // Must stop the case on a mismatch, because the loop below indexes both buffers with one
        // counter.
        ASSERT_EQ(back->rgba.size(), c.picture.rgba.size());
        for (std::size_t i = 0; i < back->rgba.size(); ++i) {
            const int kept = i % 4 == 1 ? 2 : 3;  // bits dropped: 3 of red and blue, 2 of green
            // Allows a difference of up to 8 in red and blue and 4 in green; alpha must match
            // exactly.
            ASSERT_LE(std::abs(int(back->rgba[i]) - int(c.picture.rgba[i])), i % 4 == 3 ? 0 : (1 << kept))
                << "byte " << i;
        }
    }
    EXPECT_LE(CompactPicture::MaxText(64, 64), 11u * 1024) << "a thumbnail stays small";
}

// Damaged or foreign texts are refused with a reason, never read past their end.
TEST(CompactPicture, DamagedTextsAreRefusedWithAReason) {
    const std::string good = CompactPicture::Encode(Noise(8, 8, 3));
    // A valid set of pixels for 8 x 8. Joined to a wrong header it isolates the header check, and
    // cut or lengthened under a right header it isolates the length check.
    const std::string pixels = good.substr(good.rfind(':') + 1);
    const std::string bad[] = {
        "",
        "hello",
        "2:8:8:" + pixels,
        "1:0:8:" + pixels,
        "1:8:999:" + pixels,
        "1:8:-8:" + pixels,
        "1:8x:8:" + pixels,
        "1:8:8:" + pixels.substr(0, pixels.size() - 4),
        "1:8:7:" + pixels,
        "1:8:8:" + pixels + "AAAA",
        "1:8:8:" + std::string(pixels.size(), '@'),
        "1:8:8:" + std::string(CompactPicture::MaxText(8, 8) + 4, 'A'),
        "1:2:2:gAAA",  // the row above, before there is one
        "1:2:2:AQAA",  // two colours promised, one given
        "1:2:2:fwAA",  // one colour standing longer than the picture
        "1:2:2:QAAA",  // two pixels of four
    };
    for (const std::string& text : bad) {
        std::string why;
        EXPECT_FALSE(CompactPicture::Decode(text, &why)) << text;
        EXPECT_FALSE(why.empty()) << text;
    }
}

TEST(CompactPicture, ShrinkAveragesThePixelsEachCovers) {
    const Pixels checker = Make(4, 4, [](int x, int y) {
        // Any 2 x 2 block holds two pixels of 255 and two of 1, so its mean is 512 / 4 = 128
        // exactly and no rounding rule affects the result.
        const std::uint8_t v = (x + y) % 2 ? 255 : 1;
        return std::array<std::uint8_t, 3>{v, v, v};
    });
    const Pixels small = CompactPicture::Shrink(checker, 2, 2);
    ASSERT_EQ(small.width, 2);
    ASSERT_EQ(small.height, 2);
    for (std::size_t i = 0; i < small.rgba.size(); ++i) EXPECT_EQ(small.rgba[i], i % 4 == 3 ? 255 : 128);
    EXPECT_EQ(CompactPicture::Shrink(checker, 10, 10).width, 4) << "never larger than the source";
}

}  // namespace
}  // namespace tt
