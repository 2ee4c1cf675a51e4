/*
 * Pixel tests of SdlDrawer: a DrawList is drawn by a software renderer into a surface in memory,
 * and the tests read back single pixels, the bounds of the dark ones, or the drawer's counts of
 * textures and copies. Canvas holds the surface, renderer and drawer of one test, while the small
 * builders fill in quads, texts and pictures whose colours tell which part landed where. A test
 * fills canvas.list, calls Draw and only then probes, as Draw also flushes the queued commands to
 * the surface. Positions count upwards from the lower left, both in the list and in the probes.
 * Tests that need glyphs skip themselves where no font is found.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/backends/sdl/FontLibrary.h"
#include "engine/backends/sdl/SdlDrawer.h"
#include "engine/platform/Log.h"

namespace tt {
namespace {

// Channels run from 0 to 255 and are ints, so a failure message prints them as numbers, where
// Uint8 would print as characters.
struct Rgba {
    int r, g, b, a;
};

::testing::AssertionResult Near(const Rgba& got, const Rgba& want, int tolerance = 4) {
    // Alpha takes no part in the comparison. The tolerance is inclusive and per channel: with 4, a
    // red of 251 passes for 255 and 250 does not.
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << ") want ("
                                         << want.r << "," << want.g << "," << want.b << ")";
}

const Rgba Red{255, 0, 0, 255}, Blue{0, 0, 255, 255}, Green{0, 255, 0, 255}, White{255, 255, 255, 255};

FontLibrary& Fonts() {
    // Built on the first call and shared by the canvases that name no library of their own. It
    // outlives them, which matters as each drawer is handed it by reference.
    static FontLibrary fonts;
    return fonts;
}

// A software renderer drawing into an RGBA surface; positions are probed with the list's lower-left origin.
struct Canvas {
    SDL_Surface* surface;
    SDL_Renderer* renderer;
    std::unique_ptr<SdlDrawer> drawer;
    DrawList list;

    Canvas(int width, int height, FontLibrary& fonts = Fonts()) {
        // RGBA32 names the byte order in memory whatever the machine's endianness, so At can read
        // the bytes as red, green, blue, alpha.
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
        drawer = std::make_unique<SdlDrawer>(renderer, fonts);
        // One list unit is one pixel here. Tests with a scaled renderer set the list's size anew
        // afterwards.
        list.screenWidth = width;
        list.screenHeight = height;
        // White, since InkBounds takes dark pixels for ink; a darker background would count as ink
        // all over.
        list.clearColor = {1, 1, 1, 1};
    }
    ~Canvas() {
        // The drawer's textures belong to the renderer, so the drawer must go first. Left to the
        // member's own destruction it would go after this body, with the renderer already
        // destroyed. The surface goes last because the renderer draws into it.
        drawer.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    void Draw() {
        drawer->Draw(list);
        // SDL may batch its commands, and nothing presents a frame here, so without the flush the
        // surface could still show the state before the draw.
        SDL_RenderFlush(renderer);
    }
    Rgba At(int x, int y) const {
        // Rows are stored top down, so y is flipped: on a surface 64 high, y = 10 reads row 53.
        // Positions are surface pixels, not list units, and are not range checked, so they must
        // lie within the surface.
        const auto* p =
            static_cast<const Uint8*>(surface->pixels) + (surface->h - 1 - y) * surface->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // Bounds of the pixels darker than mid grey on any channel, as {minX, minY, maxX, maxY}; minX > maxX if
    // none.
    std::array<int, 4> InkBounds() const {
        // Each bound starts beyond the opposite end, so the first ink pixel replaces all four.
        std::array<int, 4> b{surface->w, surface->h, -1, -1};
        for (int y = 0; y < surface->h; ++y)
            for (int x = 0; x < surface->w; ++x) {
                // The lowest channel decides, so saturated colours are ink as well as black: pure
                // red has a minimum of 0, white one of 255.
                Rgba c = At(x, y);
                if (std::min({c.r, c.g, c.b}) < 128)
                    b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x), std::max(b[3], y)};
            }
        return b;
    }
};

// Declared ahead of its body because a quad test below adds a text too. The default colour stands
// here alone, as C++ lets a default argument be given only once.
DrawText Text(std::string text, glm::vec2 origin, glm::vec2 xAxis, glm::vec2 yAxis, TextAlign align,
              glm::vec4 color = {0, 0, 0, 1});

// Corners run anticlockwise from the lower left: {8, 4} with size {20, 12} gives (8, 4), (28, 4),
// (28, 16), (8, 16). The quad keeps a bare pointer, so the test must hold the PicturePtr until its
// last Draw. A null picture draws as plain colour.
DrawQuad Quad(const Picture* picture, glm::vec2 lowerLeft, glm::vec2 size, glm::vec4 color = {1, 1, 1, 1}) {
    DrawQuad q;
    q.picture = picture;
    q.corners[0] = lowerLeft;
    q.corners[1] = lowerLeft + glm::vec2(size.x, 0);
    q.corners[2] = lowerLeft + size;
    q.corners[3] = lowerLeft + glm::vec2(0, size.y);
    q.color = color;
    return q;
}

PicturePtr SolidSvg(const char* fill) {
    return Picture::FromSvg(std::string("<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
                                        "<rect width='16' height='16' fill='") +
                                fill + "'/></svg>",
                            fill);
}

// Upper left red, upper right blue, lower left green, lower right white.
PicturePtr Quadrants() {
    // SVG's y runs downwards, so the rects at y='8' form the lower half. With four different
    // colours, no turn or mirroring of the square looks like another.
    return Picture::FromSvg(
        "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
        "<rect width='8' height='8' fill='#ff0000'/><rect x='8' width='8' height='8' fill='#0000ff'/>"
        "<rect y='8' width='8' height='8' fill='#00ff00'/><rect x='8' y='8' width='8' height='8' "
        "fill='#ffffff'/>"
        "</svg>",
        "quadrants");
}

TEST(SdlDrawer, SvgSquareCoversItsCornersOnly) {
    auto red = SolidSvg("#ff0000");
    Canvas canvas(64, 64);
    canvas.list.clearColor = {0, 0, 1, 1};
    // Covers pixels 8 to 27 across and 4 to 15 up.
    canvas.list.AddQuad(Quad(red.get(), {8, 4}, {20, 12}));  // low on the screen: SDL's rows are flipped
    canvas.Draw();
    EXPECT_TRUE(Near(canvas.At(10, 6), Red));
    EXPECT_TRUE(Near(canvas.At(26, 14), Red));
    // The first four lie just beyond one side each. The last is where (10, 6) would land if the
    // rows were not flipped: 63 - 6 = 57.
    for (auto [x, y] : {std::pair{4, 6}, {32, 6}, {10, 2}, {10, 20}, {10, 57}})
        EXPECT_TRUE(Near(canvas.At(x, y), Blue)) << x << "," << y;
}

TEST(SdlDrawer, RotatedQuadLeavesItsBoundingCornersEmpty) {
    auto red = SolidSvg("#ff0000");
    Canvas canvas(64, 64);
    // Called for the picture and the default fields; the corners are all replaced below.
    DrawQuad q = Quad(red.get(), {0, 0}, {0, 0});
    // A 40 px square turned 45 degrees about (32, 32): its corners lie on the axes through the centre.
    const float r = 20 * 1.41421356f;
    // Half the diagonal is about 28.3, so the square reaches from 3.7 to 60.3 on both axes, where
    // the unturned one would span 12 to 52.
    q.corners[0] = {32, 32 - r};
    q.corners[1] = {32 + r, 32};
    q.corners[2] = {32, 32 + r};
    q.corners[3] = {32 - r, 32};
    canvas.list.AddQuad(q);
    canvas.Draw();
    EXPECT_TRUE(Near(canvas.At(32, 32), Red));
    EXPECT_TRUE(Near(canvas.At(32, 8), Red));  // outside the same square unturned
    EXPECT_TRUE(Near(canvas.At(56, 32), Red));
    // Inside the bounding box but outside the turned square: (14, 14) is 18 + 18 = 36 from the
    // centre along the axes, more than 28.3. A drawer that filled the bounding box would fail
    // here.
    for (auto [x, y] : {std::pair{14, 14}, {50, 14}, {50, 50}, {14, 50}})
        EXPECT_TRUE(Near(canvas.At(x, y), White)) << x << "," << y;
}

TEST(SdlDrawer, CornerOrderAndUvOrientThePicture) {
    struct Case {
        const char* name;
        // The picture's lower-left, lower-right, upper-right and upper-left corners go to these
        // places in that order, wherever they are on the screen.
        glm::vec2 corners[4];
        // v runs down from the picture's top edge, so {0, 0} to {1, 0.5} shows its upper half, red
        // and blue.
        glm::vec2 uvMin, uvMax;
        // Named by place on the screen, not in the picture.
        Rgba upperLeft, upperRight, lowerLeft, lowerRight;
    };
    // The quarter turn, traced: corner 0, the picture's green lower left, goes to (56, 8), the
    // screen's lower right; white follows to the upper right, blue to the upper left and red to
    // the lower left.
    const Case cases[] = {
        {"upright", {{8, 8}, {56, 8}, {56, 56}, {8, 56}}, {0, 0}, {1, 1}, Red, Blue, Green, White},
        {"mirrored", {{56, 8}, {8, 8}, {8, 56}, {56, 56}}, {0, 0}, {1, 1}, Blue, Red, White, Green},
        {"upside down", {{8, 56}, {56, 56}, {56, 8}, {8, 8}}, {0, 0}, {1, 1}, Green, White, Red, Blue},
        {"half turn", {{56, 56}, {8, 56}, {8, 8}, {56, 8}}, {0, 0}, {1, 1}, White, Green, Blue, Red},
        {"quarter turn", {{56, 8}, {56, 56}, {8, 56}, {8, 8}}, {0, 0}, {1, 1}, Blue, White, Red, Green},
        {"quarter turn mirrored",
         {{8, 8}, {8, 56}, {56, 56}, {56, 8}},
         {0, 0},
         {1, 1},
         White,
         Blue,
         Green,
         Red},
        {"right half shown",
         {{8, 8}, {56, 8}, {56, 56}, {8, 56}},
         {0.5f, 0},
         {1, 1},
         Blue,
         Blue,
         White,
         White},
        {"top half shown", {{8, 8}, {56, 8}, {56, 56}, {8, 56}}, {0, 0}, {1, 0.5f}, Red, Blue, Red, Blue},
    };
    auto picture = Quadrants();
    // In a window of the list's size and in a larger one, as the window's scale sets the renderer.
    for (float scale : {1.f, 1.5f})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(scale));
            // The surface is 64 or 96 pixels a side while the list stays at 64 units, and the
            // renderer's scale makes up the difference.
            Canvas canvas(int(64 * scale), int(64 * scale));
            canvas.list.screenWidth = canvas.list.screenHeight = 64;
            SDL_RenderSetScale(canvas.renderer, scale, scale);
            canvas.list.clearColor = {0, 0, 0, 1};
            DrawQuad q;
            q.picture = picture.get();
            std::copy(std::begin(c.corners), std::end(c.corners), q.corners);
            q.uvMin = c.uvMin;
            q.uvMax = c.uvMax;
            canvas.list.AddQuad(q);
            canvas.Draw();
            // Takes list positions to pixels: at scale 1.5, (16, 48) becomes (24, 72).
            auto at = [&](int x, int y) { return canvas.At(int(float(x) * scale), int(float(y) * scale)); };
            // The probes sit 8 units in from the quad's edges and 16 from its centre lines, away
            // from colours blended at the seams.
            EXPECT_TRUE(Near(at(16, 48), c.upperLeft));
            EXPECT_TRUE(Near(at(48, 48), c.upperRight));
            EXPECT_TRUE(Near(at(16, 16), c.lowerLeft));
            EXPECT_TRUE(Near(at(48, 16), c.lowerRight));
            EXPECT_TRUE(Near(at(4, 4), {0, 0, 0, 255})) << "nothing outside the quad";
            // The scale belongs to the window, so a Draw that left another one behind would change
            // the size of the next frame.
            float sx = 0, sy = 0;
            SDL_RenderGetScale(canvas.renderer, &sx, &sy);
            EXPECT_EQ(sx, scale) << "the renderer's scale is as the window set it";
        }
}

TEST(SdlDrawer, ScaledWindowCopiesEachPictureAndTextOnceAtItsSize) {
    auto red = SolidSvg("#ff0000");
    Canvas canvas(96, 96);
    canvas.list.screenWidth = canvas.list.screenHeight = 64;
    SDL_RenderSetScale(canvas.renderer, 1.5f, 1.5f);
    canvas.list.AddQuad(Quad(red.get(), {10, 10}, {20, 20}));
    // The same picture at a second size, 30 by 96 pixels instead of 30 by 30, so it needs a copy
    // of its own.
    DrawQuad clipped = Quad(red.get(), {40, 0}, {20, 64});
    clipped.clip = {true, 40, 40, 20, 10};
    canvas.list.AddQuad(clipped);
    // The text's box covers pixels 0 to 60 across and 66 to 96 up, clear of the probes below.
    if (Fonts().Available())
        canvas.list.AddText(Text("Tooth", {0, 44}, {40, 0}, {0, 20}, TextAlign::Center, {0, 0, 1, 1}));
    canvas.Draw();
    // The first quad covers pixels 15 to 44 of the window, whole pixels both ways.
    EXPECT_TRUE(Near(canvas.At(15, 15), Red));
    EXPECT_TRUE(Near(canvas.At(44, 44), Red));
    EXPECT_TRUE(Near(canvas.At(14, 30), White));
    EXPECT_TRUE(Near(canvas.At(45, 30), White));
    // The clip is scaled with the picture: pixels 60 to 74 upwards.
    EXPECT_TRUE(Near(canvas.At(75, 61), Red));
    // Still within the quad, which is as tall as the window, so only the clip can keep this pixel
    // and the next one white.
    EXPECT_TRUE(Near(canvas.At(75, 58), White));
    EXPECT_TRUE(Near(canvas.At(75, 76), White));
    // Two sizes of the picture make two copies, and the text, where there is a font, makes the
    // third.
    std::size_t copies = canvas.drawer->ExactCopyCount();
    EXPECT_EQ(copies, Fonts().Available() ? 3u : 2u);
    canvas.Draw();
    EXPECT_EQ(canvas.drawer->ExactCopyCount(), copies) << "a steady frame makes no copy";
}

TEST(SdlDrawer, APictureChangingSizeIsScaledAsItIsDrawnAndCopiedOnceItHoldsStill) {
    auto red = SolidSvg("#ff0000");
    Canvas canvas(64, 64);
    auto drawAt = [&](float side) {
        // The list is rebuilt for each frame, and the fixed objectId marks the quad as the same
        // object from one to the next.
        canvas.list.Clear();
        DrawQuad quad = Quad(red.get(), {10, 10}, {side, side});
        quad.objectId = 5;
        canvas.list.AddQuad(quad);
        canvas.Draw();
    };
    drawAt(20);
    EXPECT_EQ(canvas.drawer->ExactCopyCount(), 1u) << "first shown: copied";
    // Each size differs from the frame before, so no copy is made, yet the edge must still be
    // right: at side 22 the quad ends at pixel 31, so 30 is red and 33 white.
    for (float side : {22.f, 24.f, 26.f}) {
        drawAt(side);
        EXPECT_EQ(canvas.drawer->ExactCopyCount(), 1u) << "growing: no copy for " << side;
        EXPECT_TRUE(Near(canvas.At(10 + int(side) - 2, 20), Red)) << side;
        EXPECT_TRUE(Near(canvas.At(10 + int(side) + 1, 20), White)) << side;
    }
    // The second frame in a row at 26 is what counts as holding still.
    drawAt(26);
    EXPECT_EQ(canvas.drawer->ExactCopyCount(), 2u) << "held still: copied";
}

TEST(SdlDrawer, ClipRectCutsItsItemOnly) {
    auto red = SolidSvg("#ff0000");
    Canvas canvas(64, 64);
    DrawQuad clipped = Quad(red.get(), {0, 0}, {64, 64});
    clipped.clip = {true, 4, 8, 20, 16};  // lower-left corner and size, list coordinates
    canvas.list.AddQuad(clipped);
    canvas.list.AddQuad(Quad(nullptr, {40, 40}, {20, 20}, {0, 0, 1, 1}));
    // Added last and as large as the canvas, so if its empty clip let it through, green would
    // cover each pixel probed below.
    DrawQuad empty = Quad(nullptr, {0, 0}, {64, 64}, {0, 1, 0, 1});
    empty.clip = {true, 4, 8, 20, 0};  // shows nothing rather than everything
    canvas.list.AddQuad(empty);
    canvas.Draw();
    EXPECT_TRUE(Near(canvas.At(5, 9), Red));
    EXPECT_TRUE(Near(canvas.At(23, 23), Red));
    // The first four lie beyond one side each of the clip, which shows pixels 4 to 23 by 8 to 23.
    // The last would be red if the clip were measured from the top, as it would then cover rows 40
    // to 55 from the bottom.
    for (auto [x, y] : {std::pair{2, 12}, {26, 12}, {12, 5}, {12, 26}, {12, 50}})
        EXPECT_TRUE(Near(canvas.At(x, y), White)) << x << "," << y;
    EXPECT_TRUE(Near(canvas.At(50, 50), Blue));  // the next item is not clipped
}

TEST(SdlDrawer, ColourModulatesAndAlphaBlends) {
    auto red = SolidSvg("#ff0000");
    auto white = SolidSvg("#ffffff");
    struct Case {
        const char* name;
        const Picture* picture;
        glm::vec4 color;
        Rgba expected;
    };
    // The colour multiplies the picture and its alpha mixes the result with the white behind: half
    // red keeps red at 255 and leaves green and blue at 0.5 * 255, about 128. White times blue is
    // blue.
    const Case cases[] = {
        {"solid half red", nullptr, {1, 0, 0, 0.5f}, {255, 128, 128, 255}},
        {"picture half transparent", red.get(), {1, 1, 1, 0.5f}, {255, 128, 128, 255}},
        {"white picture tinted blue", white.get(), {0, 0, 1, 1}, Blue},
        {"invisible", red.get(), {1, 1, 1, 0}, White},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(32, 32);
        canvas.list.AddQuad(Quad(c.picture, {0, 0}, {32, 32}, c.color));
        canvas.Draw();
        // A wider tolerance, since an alpha of 0.5 has no exact value in 8 bits and the blend
        // rounds again.
        EXPECT_TRUE(Near(canvas.At(16, 16), c.expected, 6));
    }
}

TEST(SdlDrawer, LaterItemsDrawOverEarlierOnes) {
    // Both orders are tried, so a drawer sorting by something other than the list's order would
    // fail one of them.
    for (bool redFirst : {true, false}) {
        Canvas canvas(64, 64);
        DrawQuad red = Quad(nullptr, {4, 4}, {36, 36}, {1, 0, 0, 1});
        DrawQuad blue = Quad(nullptr, {24, 24}, {36, 36}, {0, 0, 1, 1});
        canvas.list.AddQuad(redFirst ? red : blue);
        canvas.list.AddQuad(redFirst ? blue : red);
        canvas.Draw();
        // The quads overlap from 24 to 39 both ways, so (32, 32) lies in both, while (8, 8) is in
        // the red one alone and (56, 56) in the blue one alone.
        EXPECT_TRUE(Near(canvas.At(32, 32), redFirst ? Blue : Red)) << "red first: " << redFirst;
        EXPECT_TRUE(Near(canvas.At(8, 8), Red));
        EXPECT_TRUE(Near(canvas.At(56, 56), Blue));
    }
}

TEST(SdlDrawer, ACopyMadeFromAStandInIsMadeAgainOnceThePictureIsRasterisedAtItsSize) {
    auto red = SolidSvg("#ff0000");
    Canvas canvas(128, 128);
    // With this on, a draw at a new size can go ahead with a texture of another size until the
    // right one is ready.
    canvas.drawer->Textures().SetBackground(true);
    canvas.list.AddQuad(Quad(red.get(), {0, 0}, {16, 16}));
    canvas.Draw();
    canvas.list.items[0].quad = Quad(red.get(), {0, 0}, {100, 100});
    canvas.Draw();  // from the 16 px texture, standing in
    EXPECT_TRUE(Near(canvas.At(90, 90), Red));
    // Read after the enlarged draw, so the check below holds whether or not that draw made a copy.
    std::size_t copies = canvas.drawer->ExactCopyCount();
    // Brings the pending work to an end, so that the next Draw finds the 100 px texture without
    // depending on timing.
    canvas.drawer->Textures().Finish();
    canvas.Draw();
    // One texture for 16 px and one for 100 px.
    EXPECT_EQ(canvas.drawer->Textures().Made(), 2);
    EXPECT_EQ(canvas.drawer->ExactCopyCount(), copies + 1) << "copied anew from the texture of its size";
    canvas.Draw();
    EXPECT_EQ(canvas.drawer->ExactCopyCount(), copies + 1);
}

TEST(SdlDrawer, RasterisesForTheRendererScale) {
    auto red = SolidSvg("#ff0000");
    Canvas canvas(64, 64);
    SDL_RenderSetScale(canvas.renderer, 2, 2);  // as a window twice the list's size sets it
    canvas.list.screenWidth = canvas.list.screenHeight = 32;
    canvas.list.AddQuad(Quad(red.get(), {0, 0}, {16, 16}));
    canvas.Draw();
    EXPECT_TRUE(Near(canvas.At(30, 30), Red));
    EXPECT_TRUE(Near(canvas.At(34, 34), White));
    // Asking for 32 px must find the texture Draw used. Had Draw made one of 16 px, the list's own
    // size, this call would make a second and the count below would be 2.
    SDL_Texture* drawn = canvas.drawer->Textures().Get(*red, 32, 32);
    EXPECT_EQ(canvas.drawer->Textures().Made(), 1) << "the texture drawn was made for 32 px";
    int w = 0;
    SDL_QueryTexture(drawn, nullptr, nullptr, &w, nullptr);
    EXPECT_EQ(w, 32);
}

DrawText Text(std::string text, glm::vec2 origin, glm::vec2 xAxis, glm::vec2 yAxis, TextAlign align,
              glm::vec4 color) {
    DrawText t;
    t.text = std::move(text);
    t.fontSize = 24;
    t.origin = origin;
    // The axes are the box's whole edges, not unit vectors: origin {10, 30} with {180, 0} and {0,
    // 40} spans 10 to 190 by 30 to 70. Turning both turns the text.
    t.xAxis = xAxis;
    t.yAxis = yAxis;
    t.align = align;
    t.color = color;
    return t;
}

TEST(SdlDrawerText, TextSitsInItsBoxByAlignment) {
    if (!Fonts().Available()) GTEST_SKIP() << "no font on this machine";
    struct Case {
        TextAlign align;
        const char* name;
    };
    for (const Case& c :
         {Case{TextAlign::Left, "left"}, {TextAlign::Center, "center"}, {TextAlign::Right, "right"}}) {
        SCOPED_TRACE(c.name);
        Canvas canvas(200, 100);
        canvas.list.AddText(Text("Tooth", {10, 30}, {180, 0}, {0, 40}, c.align));
        canvas.Draw();
        auto [minX, minY, maxX, maxY] = canvas.InkBounds();
        // Fatal, because without ink the bounds are 200, 100, -1, -1 and the checks after it would
        // say nothing useful.
        ASSERT_LE(minX, maxX) << "no text drawn";
        EXPECT_GE(minX, 10);
        EXPECT_LE(maxX, 190);
        EXPECT_GT(maxX - minX, 30);
        EXPECT_GE(minY, 30);
        EXPECT_LE(maxY, 70);
        // The box's middle is 30 + 40 / 2 = 50. The slack is there because glyph ink need not sit
        // centred in its line.
        EXPECT_NEAR((minY + maxY) / 2.0, 50, 6);
        if (c.align == TextAlign::Left) {
            // The gap allowed is for the blank margin a glyph may carry at its side.
            EXPECT_LT(minX - 10, 6);
        } else if (c.align == TextAlign::Center) {
            EXPECT_NEAR((minX + maxX) / 2.0, 100, 4);
        } else {
            EXPECT_LT(190 - maxX, 6);
        }
    }
}

TEST(SdlDrawerText, TextFollowsATurnedBoxInItsColourFromOneTexture) {
    if (!Fonts().Available()) GTEST_SKIP() << "no font on this machine";
    Canvas upright(200, 200), turned(200, 200);
    upright.list.AddText(Text("Tooth", {10, 80}, {180, 0}, {0, 40}, TextAlign::Center));
    // A quarter turn anticlockwise: the text runs upwards.
    turned.list.AddText(Text("Tooth", {120, 10}, {0, 180}, {-40, 0}, TextAlign::Center, {1, 0, 0, 1}));
    upright.Draw();
    turned.Draw();
    auto [uMinX, uMinY, uMaxX, uMaxY] = upright.InkBounds();
    auto [minX, minY, maxX, maxY] = turned.InkBounds();
    ASSERT_LE(uMinX, uMaxX) << "no text drawn";
    ASSERT_LE(minX, maxX) << "no turned text drawn";
    EXPECT_NEAR(maxY - minY, uMaxX - uMinX, 2) << "the turned ink is the upright ink on its side";
    EXPECT_NEAR(maxX - minX, uMaxY - uMinY, 2);
    EXPECT_GE(minX, 80);
    EXPECT_LE(maxX, 120);
    // Starts from a background pixel, which is white, and stops at the first one with green below
    // 60. Thin, blended edges are passed over this way; black ink would stop the search too, but
    // then fail on its red channel.
    Rgba ink = turned.At(0, 0);
    for (int y = minY; y <= maxY && ink.g >= 60; ++y)
        for (int x = minX; x <= maxX && ink.g >= 60; ++x) ink = turned.At(x, y);
    EXPECT_TRUE(Near(ink, Red, 60)) << "the darkest ink is tinted, not black";

    turned.list.texts[0].color = {0, 0, 1, 1};  // another colour reuses the white texture
    turned.Draw();
    // Still one after two draws in two colours; a texture for each colour would make it two.
    EXPECT_EQ(turned.drawer->Texts().Made(), 1);
}

TEST(SdlDrawerText, LongTextWrapsWithinTheBoxWidth) {
    if (!Fonts().Available()) GTEST_SKIP() << "no font on this machine";
    Canvas canvas(200, 200);
    canvas.list.AddText(Text("brush floss rinse smile", {50, 20}, {100, 0}, {0, 160}, TextAlign::Center));
    canvas.Draw();
    auto [minX, minY, maxX, maxY] = canvas.InkBounds();
    ASSERT_LE(minX, maxX) << "no text drawn";
    EXPECT_GE(minX, 50);
    EXPECT_LE(maxX, 150);
    // 60 px is two and a half times the font size of 24, more than a single line of ink would
    // reach.
    EXPECT_GT(maxY - minY, 60) << "at least three lines";
}

TEST(SdlDrawerText, MissingFontSkipsTextWithOneError) {
    LogCapture log;
    // Declared before the canvas so that it is destroyed after the drawer that refers to it. The
    // shared library would not do, as it may well have a font.
    FontLibrary missing("/nonexistent/font.ttf", "");
    Canvas canvas(100, 60, missing);
    canvas.list.AddText(Text("Tooth", {0, 10}, {100, 0}, {0, 40}, TextAlign::Center));
    canvas.list.AddText(Text("Town", {0, 10}, {100, 0}, {0, 40}, TextAlign::Center, {1, 0, 0, 1}));
    canvas.list.AddQuad(Quad(nullptr, {0, 0}, {10, 10}, {0, 0, 1, 1}));
    // Two texts in two frames make four attempts, which must log one error between them.
    canvas.Draw();
    canvas.Draw();
    auto [minX, minY, maxX, maxY] = canvas.InkBounds();
    // The quad covers pixels 0 to 9 and its blue counts as ink, so any text drawn would widen
    // these bounds.
    EXPECT_EQ(std::pair(minX, maxX), std::pair(0, 9)) << "only the quad is drawn";
    EXPECT_EQ(log.Count("No usable font"), 1);
}

}  // namespace
}  // namespace tt
