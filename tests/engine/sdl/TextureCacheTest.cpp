/*
 * Checks how a TextureCache turns pictures into SDL textures: which sizes share a texture, what
 * stands in while another is being made, what is dropped over the byte budget and what is prepared
 * ahead of drawing. The fixture supplies a software renderer that needs no window; a test asks its
 * own cache for pictures through Get, then compares texture pointers and counters. Made counts the
 * textures produced so far, while Count and Bytes describe what is held now. The last test leaves
 * the cache object out and rasterises a rewritten SVG directly.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "engine/backends/sdl/TextureCache.h"
#include "engine/platform/Log.h"

namespace tt {
namespace {

// Tests declare their caches as locals, so a cache is gone before TearDown destroys the renderer
// its textures belong to.
class TextureCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
        // A fatal failure here keeps the test body from running, so no cache is built on a null
        // renderer.
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        // The software renderer draws into the surface's pixels, so it has to go first.
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    static std::pair<int, int> Size(SDL_Texture* texture) {
        // Both stay 0 if the query fails, so a texture that cannot be queried reads as {0, 0}.
        int w = 0, h = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
        return {w, h};
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
};

// Two calls give two separate pictures even when size and name are equal; the eviction tests need
// that to tell a, b and c apart.
PicturePtr Svg(int width, int height) {
    return Picture::FromSvg("<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(width) +
                                "' height='" + std::to_string(height) + "'><rect width='" +
                                std::to_string(width) + "' height='" + std::to_string(height) +
                                "' fill='#f00'/></svg>",
                            "box");
}

TEST_F(TextureCacheTest, SvgIsRasterisedPerSizeBucket) {
    TextureCache cache(renderer);
    auto picture = Svg(32, 16);
    SDL_Texture* small = cache.Get(*picture, 100, 50);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(cache.Get(*picture, 104, 52), small) << "a slightly larger size stays in its bucket";
    EXPECT_EQ(cache.Made(), 1);
    auto [w, h] = Size(small);
    EXPECT_GE(w, 100);
    EXPECT_NEAR(w, 2 * h, 1) << "aspect ratio kept";

    // The scales are 400/32 = 12.5 and 10/16 = 0.625; with 12.5 the texture is at least 400 wide
    // and about half as high.
    SDL_Texture* big = cache.Get(*picture, 400, 10);  // the larger scale of the two decides
    EXPECT_NE(big, small);
    EXPECT_EQ(cache.Made(), 2);
    auto [bw, bh] = Size(big);
    EXPECT_GE(bw, 400);
    // Rounding up to a bucket may add at most 19 percent and a pixel, so 400 has to come out below
    // 477.
    EXPECT_LT(bw, 400 * 1.19 + 1);
    EXPECT_NEAR(bw, 2 * bh, 1);
}

TEST_F(TextureCacheTest, ALargerTextureUpToTwiceTheSizeServesASmallerDrawing) {
    TextureCache cache(renderer);
    auto picture = Svg(32, 16);
    SDL_Texture* big = cache.Get(*picture, 200, 100);
    EXPECT_EQ(cache.Get(*picture, 120, 60), big) << "a shrinking picture keeps its texture";
    EXPECT_EQ(cache.Made(), 1);
    // For 120 the limit was 2 * 120 = 240, which the big texture met. Now it is 180, and that
    // texture is at least 200 wide.
    SDL_Texture* small = cache.Get(*picture, 90, 45);
    EXPECT_NE(small, big) << "more than twice as large is rasterised anew";
    EXPECT_LT(Size(small).first, 2 * 90);
    EXPECT_EQ(cache.Made(), 2);
    EXPECT_EQ(cache.Get(*picture, 90, 45), small);
    EXPECT_GE(Size(cache.Get(*picture, 100, 50)).first, 100)
        << "a smaller texture never serves a larger drawing";
}

TEST_F(TextureCacheTest, InTheBackgroundANewSizeIsMadeBesideTheFramesAndTheNearestStandsIn) {
    TextureCache cache(renderer);
    cache.SetBackground(true);
    auto picture = Svg(32, 16);
    SDL_Texture* first = cache.Get(*picture, 100, 50);
    ASSERT_NE(first, nullptr) << "a picture's first texture is made at once";
    EXPECT_EQ(cache.Get(*picture, 400, 200), first) << "the nearest in size stands in";
    EXPECT_EQ(cache.Get(*picture, 400, 200), first);
    EXPECT_EQ(cache.Pending(), 1u) << "asked once";
    // Finish has to come before Collect: once the work is done, Collect takes it in, nothing is
    // pending and the next Get finds the new texture.
    cache.Finish();
    cache.Collect();
    EXPECT_EQ(cache.Pending(), 0u);
    SDL_Texture* big = cache.Get(*picture, 400, 200);
    EXPECT_NE(big, first);
    EXPECT_GE(Size(big).first, 400);
    EXPECT_EQ(cache.Made(), 2);
}

TEST(TextureCacheBuckets, NeverMagnifyAndStayFew) {
    int previous = 0;
    std::set<int> steps;
    // Half-pixel steps walk past MaxSide, checking that buckets do not shrink as the side grows
    // and do not fall below the side itself, except where MaxSide caps them.
    for (float side = 1; side <= 5000; side += 0.5f) {
        int bucket = TextureCache::BucketSide(side);
        ASSERT_GE(bucket, previous) << side;
        ASSERT_GE(bucket, std::min(side, float(TextureCache::MaxSide))) << side;
        // Sides below MinSide are left out of the upper bound, since a tiny side may be rounded up
        // by more than 19 percent.
        if (side >= TextureCache::MinSide) {
            ASSERT_LE(bucket, side * 1.19f + 1) << side;
        }
        previous = bucket;
        if (side <= 512) steps.insert(bucket);
    }
    EXPECT_EQ(TextureCache::BucketSide(256), 256);
    EXPECT_LE(steps.size(), 26u) << "a tween from nothing to 512 px";
}

TEST_F(TextureCacheTest, PixelPictureHasOneTextureAtItsOwnSize) {
    TextureCache cache(renderer);
    // Four bytes per pixel, 3 * 2 * 4 = 24 in all. Unlike an SVG, such a picture gains nothing
    // from being made larger, so 10 x 10 and 900 x 600 share one texture.
    Pixels pixels{3, 2, std::vector<std::uint8_t>(3 * 2 * 4, 200)};
    auto picture = Picture::FromPixels(pixels, "icon");
    SDL_Texture* texture = cache.Get(*picture, 10, 10);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(cache.Get(*picture, 900, 600), texture);
    EXPECT_EQ(cache.Made(), 1);
    EXPECT_EQ(Size(texture), std::pair(3, 2));
}

TEST_F(TextureCacheTest, EvictsTheLeastRecentlyUsedOverBudget) {
    // One 64 x 64 texture at four bytes per pixel is 16384 bytes, and the budget holds exactly
    // two.
    const std::size_t one = 64 * 64 * 4;
    TextureCache cache(renderer, 2 * one);
    auto a = Svg(64, 64), b = Svg(64, 64), c = Svg(64, 64);
    cache.Get(*a, 64, 64);
    cache.Get(*b, 64, 64);
    // This Get makes nothing but renews a's use, which leaves b as the oldest when c needs room.
    cache.Get(*a, 64, 64);
    cache.Get(*c, 64, 64);  // b is the least recently used
    EXPECT_EQ(cache.Made(), 3);
    EXPECT_EQ(cache.Count(), 2u);
    EXPECT_LE(cache.Bytes(), 2 * one);
    cache.Get(*a, 64, 64);
    EXPECT_EQ(cache.Made(), 3);
    cache.Get(*b, 64, 64);
    EXPECT_EQ(cache.Made(), 4);

    TextureCache tiny(renderer, 16);
    EXPECT_NE(tiny.Get(*a, 64, 64), nullptr) << "a picture larger than the budget is still drawn";
}

TEST_F(TextureCacheTest, APictureWithAnotherSizeLosesThatSizeBeforeAnotherPictureLosesItsOnlyOne) {
    const std::size_t one = 64 * 64 * 4;
    // The sizes cost 1, 1/4, 1 and 4 times `one`, 6.25 together. Dropping b's 32 brings that to
    // exactly 6, whereas plain least-recently-used order would have dropped a.
    TextureCache cache(renderer, 6 * one);
    auto a = Svg(64, 64), b = Svg(64, 64);
    cache.Get(*a, 64, 64);  // a's only texture, the least recently used
    cache.Get(*b, 32, 32);  // a spare size of b
    cache.Get(*b, 64, 64);
    cache.Get(*b, 128, 128);  // over the budget by b's 32
    EXPECT_EQ(cache.Count(), 3u);
    EXPECT_LE(cache.Bytes(), 6 * one);
    cache.Get(*a, 64, 64);
    EXPECT_EQ(cache.Made(), 4) << "a kept its texture";
}

// What a scene loaded lists: each picture is made once, at its largest size, before it is drawn; with the
// thread on, part of them beside this one, all kept when Prepare returns.
TEST_F(TextureCacheTest, PreparedPicturesAreDrawnWithoutBeingMadeAgain) {
    for (bool background : {false, true}) {
        SCOPED_TRACE(background ? "with the thread" : "at once");
        TextureCache cache(renderer);
        cache.SetBackground(background);
        auto a = Svg(32, 16), b = Svg(16, 16), c = Svg(8, 8), hidden = Svg(16, 32);
        Pixels pixels{3, 2, std::vector<std::uint8_t>(3 * 2 * 4, 200)};
        auto icon = Picture::FromPixels(pixels, "icon");
        // Six entries name five pictures: a is listed twice and is made once, for 100 x 50 times
        // the scale 2, so 200 x 100. The false marks a picture that is not showing yet.
        cache.Prepare({{a.get(), 50, 25},
                       {a.get(), 100, 50},
                       {b.get(), 40, 40},
                       {c.get(), 20, 20},
                       {icon.get(), 3, 2},
                       {hidden.get(), 30, 60, false}},
                      2, 4096);
        EXPECT_EQ(cache.Made(), 5);
        EXPECT_EQ(cache.Pending(), 0u);
        // The 110 x 55 request for a is served by its 200-wide texture, which is within twice the
        // size asked.
        for (auto [picture, w, h] : {std::tuple{a.get(), 200.f, 100.f},
                                     {a.get(), 110.f, 55.f},
                                     {b.get(), 80.f, 80.f},
                                     {c.get(), 40.f, 40.f},
                                     {icon.get(), 3.f, 2.f},
                                     {hidden.get(), 60.f, 120.f}})
            EXPECT_NE(cache.Get(*picture, w, h), nullptr);
        EXPECT_EQ(cache.Made(), 5) << "each drawn at the size it was prepared for (times the scale)";
        EXPECT_EQ(cache.Pending(), 0u);
        cache.Prepare({{a.get(), 100, 50}}, 2, 4096);
        EXPECT_EQ(cache.Made(), 5) << "a picture that has a texture is not made again";
    }
}

TEST_F(TextureCacheTest, PreparingMakesNoSideOverTheScreensAndLeavesHiddenPicturesOutsideTheBudget) {
    const std::size_t one = 64 * 64 * 4;
    TextureCache cache(renderer, 2 * one);
    auto huge = Svg(64, 64), shown = Svg(64, 64), hidden = Svg(64, 64);
    // The last argument caps the side, so 5000 becomes 64 and the texture costs exactly `one`.
    cache.Prepare({{huge.get(), 5000, 5000}}, 1, 64);
    EXPECT_EQ(Size(cache.Get(*huge, 64, 64)).first, 64) << "made at the screen's side, not larger";
    // The cap is raised here so that the budget alone decides. The two shown pictures fill it, and
    // the hidden one gets no place although it is listed before huge.
    cache.Prepare({{shown.get(), 64, 64}, {hidden.get(), 64, 64, false}, {huge.get(), 64, 64}}, 1, 4096);
    EXPECT_EQ(cache.Made(), 2) << "the hidden picture would not fit beside the two shown";
}

TEST_F(TextureCacheTest, BrokenPictureIsNullAndLoggedOnce) {
    LogCapture log;
    TextureCache cache(renderer);
    // Three ways to fail: pixels without their bytes, an SVG with nothing in it, and text that is
    // no SVG.
    const PicturePtr broken[] = {Picture::FromPixels(Pixels{4, 4, {}}, "torn icon"),
                                 Picture::FromSvg("<svg></svg>", "empty svg"),
                                 Picture::FromSvg("no drawing at all", "torn text")};
    for (const PicturePtr& picture : broken) {
        SCOPED_TRACE(picture->name());
        // The size changes from 32 to 64 to 96, so the failure has to be remembered for the
        // picture and not for one size.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(cache.Get(*picture, 32.f * (i + 1), 32.f * (i + 1)), nullptr);
        EXPECT_EQ(log.Count(picture->name()), 1);
    }
    EXPECT_EQ(cache.Count(), 0u);
}

// The way SVG is sized where the rasteriser has no size parameter: the root is rewritten and drawn as it is.
TEST(TextureCacheSvgAtSize, RewrittenRootRasterisesAtTheWantedSize) {
    // One root states its width and height; the other follows an XML declaration and has just a
    // viewBox to take its size from.
    const char* cases[] = {
        "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='8'>"
        "<rect width='8' height='8' fill='#f00'/><rect x='8' width='8' height='8' fill='#00f'/></svg>",
        "<?xml version='1.0'?><svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 8'>"
        "<rect width='8' height='8' fill='#f00'/><rect x='8' width='8' height='8' fill='#00f'/></svg>",
    };
    for (const char* svg : cases) {
        SCOPED_TRACE(svg);
        auto picture = Picture::FromSvg(svg, "halves");
        std::string sized =
            TextureCache::SvgAtSize(picture->svg(), picture->width(), picture->height(), 64, 32);
        // The stream reads straight from `sized`, which must stay alive during the call; the 1
        // lets the loader close the stream.
        SDL_Surface* s = IMG_LoadTyped_RW(SDL_RWFromConstMem(sized.data(), int(sized.size())), 1, "SVG");
        ASSERT_NE(s, nullptr) << IMG_GetError();
        EXPECT_EQ(s->w, 64);
        EXPECT_EQ(s->h, 32);
        // The loader may choose any pixel format; after conversion the bytes of a pixel are red,
        // green, blue, alpha in that order.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        // Row 16 is the middle of 32. Columns 20 and 50 both lie beyond the original 16 pixels, so
        // a drawing left at its old size would fail here.
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + 16 * rgba->pitch;
        EXPECT_EQ(row[20 * 4 + 0], 255) << "left half red";
        EXPECT_EQ(row[50 * 4 + 2], 255) << "right half blue, drawn to the new width";
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(s);
    }
}

}  // namespace
}  // namespace tt
