// Whole frames through the real systems and the SDL backend's software renderer, probed pixel by pixel.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>

#include "engine/EngineSetup.h"
#include "engine/backends/sdl/FontLibrary.h"
#include "engine/backends/sdl/SdlBackend.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace tt {
namespace {

// Signed ints rather than bytes, so that subtracting two channels can go below zero without
// wrapping.
struct Rgb {
    int r, g, b;
};

::testing::AssertionResult Near(Rgb got, Rgb want, int tolerance = 6) {
    // Each channel must be within the tolerance by itself; a large error in one is not averaged
    // away by the other two. The slack absorbs rounding and filtering in the software renderer.
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << ") want ("
                                         << want.r << "," << want.g << "," << want.b << ")";
}

const Rgb Red{255, 0, 0}, Blue{0, 0, 255}, Green{0, 255, 0}, White{255, 255, 255};

// The fill doubles as the picture's name. It is pasted into a quoted SVG attribute, so it must be
// a colour without quotes.
PicturePtr Solid(const char* fill) {
    return Picture::FromSvg(std::string("<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
                                        "<rect width='16' height='16' fill='") +
                                fill + "'/></svg>",
                            fill);
}

// Upper left red, upper right blue, lower left green, lower right white.
PicturePtr Quadrants() {
    // SVG measures y downwards, so the rectangles at y = 8 form the lower half. Four different
    // colours make each turn and mirroring recognisable.
    return Picture::FromSvg(
        "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
        "<rect width='8' height='8' fill='#ff0000'/><rect x='8' width='8' height='8' fill='#0000ff'/>"
        "<rect y='8' width='8' height='8' fill='#00ff00'/><rect x='8' y='8' width='8' height='8' "
        "fill='#ffffff'/>"
        "</svg>",
        "quadrants");
}

// 16 picture pixels to the world unit: a sprite is one unit, 128 screen pixels, across.
SpritePtr UnitSprite(PicturePtr picture) {
    // The pivot is left at its default, and the probes below measure from the sprite's centre, so
    // they depend on that default being the middle.
    return Sprite::Whole(std::move(picture), 16);
}

// A runtime with every system on the SDL backend's headless renderer, a main camera at (0, 0, -10)
// on a white background, and a root canvas (canvas units are screen pixels at 720 x 1280).
class RenderProbe : public ::testing::Test {
  protected:
    LogCapture log;
    std::unique_ptr<SdlBackend> backend;  // outlives the runtime
    std::unique_ptr<Runtime> runtime;
    // Set by Draw just before it calls the builder, so it is null until then. It points into the
    // scene, which the runtime owns.
    Transform* canvas = nullptr;

    void SetUp() override {
        SdlBackendOptions options;
        options.headless = true;
        std::string error;
        // The backend comes first because the systems installed below are given a bare pointer to
        // it. A failed assertion here keeps the test body from running with a null backend.
        backend = SdlBackend::Create(options, &error);
        ASSERT_TRUE(backend) << error;
        runtime = std::make_unique<Runtime>(1);
        InstallSystems(*runtime, backend.get());
    }
    // The runtime goes first, as its systems still hold the backend's pointer. Resetting is
    // harmless when SetUp stopped early and left the runtime null.
    void TearDown() override {
        runtime.reset();
        backend.reset();
    }

    // Builds the scene and runs exactly one frame, after which the pixels can be read. The
    // registered lambda refers to the builder by reference, so the scene may be loaded only while
    // this call is running.
    void Draw(const std::function<void(Runtime&)>& build) {
        runtime->RegisterScene("Probe", [&](Runtime& rt) {
            GameObject& cam = rt.CreateObject("Main Camera");
            cam.SetTag("MainCamera");
            cam.transform().SetLocalPosition({0, 0, -10});
            cam.AddComponent<Camera>().backgroundColor = {1, 1, 1, 1};
            GameObject& c = rt.CreateObjectWith<RectTransform>("Canvas");
            c.AddComponent<Canvas>();
            // Stored before the builder runs, so that builders can hang their interface objects
            // below it.
            canvas = &c.transform();
            build(rt);
        });
        runtime->LoadSceneNow("Probe");
        runtime->Frame(Runtime::kHeadlessFrame);
    }
    GameObject& WorldSprite(Runtime& rt, const char* name, PicturePtr picture, glm::vec2 at) {
        GameObject& o = rt.CreateObject(name);
        o.transform().SetLocalPosition({at, 0});
        o.AddComponent<SpriteRenderer>(UnitSprite(std::move(picture)));
        return o;
    }
    // A solid image `size` canvas units across, centred `at` from its parent's centre.
    GameObject& Panel(Runtime& rt, const char* name, Transform& parent, glm::vec2 at, glm::vec2 size,
                      glm::vec4 color) {
        GameObject& o = rt.CreateObjectWith<RectTransform>(name, &parent);
        // The cast holds because the object was created with a RectTransform as its transform; an
        // object from plain CreateObject must not be treated this way.
        auto& r = static_cast<RectTransform&>(o.transform());
        r.SetSizeDelta(size);
        r.SetAnchoredPosition(at);
        o.AddComponent<Image>().color = color;
        return o;
    }
    // Screen pixels with the origin at the lower left, as the draw list measures them.
    Rgb At(int x, int y) const {
        // The surface stores its top row first, so y is turned over: At(360, 640) reads row 1280 -
        // 1 - 640 = 639. Rows are stepped by pitch, which may exceed the width in bytes, and
        // pixels by four bytes with red first. Nothing checks the range, so callers must stay
        // inside the screen.
        SDL_Surface* s = backend->surface();
        const auto* p = static_cast<const Uint8*>(s->pixels) + (s->h - 1 - y) * s->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }
    // The screen pixel of a world point seen by the camera above.
    static glm::ivec2 Screen(glm::vec2 world) { return {int(360 + world.x * 128), int(640 + world.y * 128)}; }
};

TEST_F(RenderProbe, SpritesShowWhereTheirTransformsPutThemTurnedAndMirrored) {
    struct Case {
        const char* name;
        glm::vec2 at;
        std::function<void(Transform&)> pose;
        // Named by place on the screen, after the pose is applied.
        Rgb upperLeft, upperRight, lowerLeft, lowerRight;
    };
    const Case cases[] = {
        {"upright", {-1.4f, 2.5f}, [](Transform&) {}, Red, Blue, Green, White},
        {"quarter turn",
         {1.4f, 2.5f},
         [](Transform& t) {
             // Counterclockwise, so the picture's upper right corner, blue, arrives at the upper
             // left.
             t.SetLocalEulerAngles({0, 0, 90});
         },
         Blue,
         White,
         Red,
         Green},
        {"negative x scale",
         {-1.4f, -0.5f},
         [](Transform& t) {
             t.SetLocalScale({-1, 1, 1});
         },
         Blue,
         Red,
         White,
         Green},
        {"half turn about y",
         {1.4f, -0.5f},
         [](Transform& t) {
             // Shows the same as a negative x scale, but here the sprite is seen from its back and
             // must not vanish.
             t.SetLocalEulerAngles({0, 180, 0});
         },
         Blue,
         Red,
         White,
         Green},
        {"upside down",
         {0, -3},
         [](Transform& t) {
             // Swaps the rows and keeps left and right, unlike a half turn about z, which would
             // swap both.
             t.SetLocalScale({1, -1, 1});
         },
         Green,
         White,
         Red,
         Blue},
    };
    auto picture = Quadrants();
    Draw([&](Runtime& rt) {
        for (const Case& c : cases) c.pose(WorldSprite(rt, c.name, picture, c.at).transform());
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For the upright case, (-1.4, 2.5) gives 360 - 179.2 = 180.8, cut to 180, and 640 + 320 =
        // 960. Losing part of a pixel does no harm, since each probe sits 32 pixels in, the middle
        // of a 64-pixel quadrant.
        glm::ivec2 centre = Screen(c.at);
        EXPECT_TRUE(Near(At(centre.x - 32, centre.y + 32), c.upperLeft));
        EXPECT_TRUE(Near(At(centre.x + 32, centre.y + 32), c.upperRight));
        EXPECT_TRUE(Near(At(centre.x - 32, centre.y - 32), c.lowerLeft));
        EXPECT_TRUE(Near(At(centre.x + 32, centre.y - 32), c.lowerRight));
        // The sprite reaches 64 pixels from its centre, so 70 is just outside. These probes catch
        // a sprite drawn too large, which the four inner ones would miss.
        EXPECT_TRUE(Near(At(centre.x - 70, centre.y), White)) << "left of the sprite";
        EXPECT_TRUE(Near(At(centre.x, centre.y + 70), White)) << "above the sprite";
    }
}

TEST_F(RenderProbe, TurnedSpriteCoversItsTurnedCornersAndNotItsUprightOnes) {
    Draw([&](Runtime& rt) {
        WorldSprite(rt, "Diamond", Solid("#0000ff"), {0, 0}).transform().SetLocalEulerAngles({0, 0, 45});
    });
    // A 128 px square turned 45 degrees reaches 90 px along the axes and leaves its upright corners empty.
    EXPECT_TRUE(Near(At(360, 640), Blue));
    // 80 pixels along an axis is beyond the upright square's 64 but within the diamond's 90.
    EXPECT_TRUE(Near(At(360 + 80, 640), Blue));
    EXPECT_TRUE(Near(At(360, 640 - 80), Blue));
    // The upright square would cover (56, 56), but the diamond holds just points whose distances
    // along x and y add up to about 90, and here they make 112.
    EXPECT_TRUE(Near(At(360 + 56, 640 + 56), White));
    EXPECT_TRUE(Near(At(360 - 56, 640 - 56), White));
}

TEST_F(RenderProbe, MaskClipsTheInterfaceBelowIt) {
    Draw([&](Runtime& rt) {
        GameObject& mask = rt.CreateObjectWith<RectTransform>("Mask", canvas);
        static_cast<RectTransform&>(mask.transform()).SetSizeDelta({200, 100});
        mask.AddComponent<RectMask2D>();
        // The content reaches 200 pixels each way, while the mask reaches 100 sideways and 50 up
        // and down. The probes at 110 and 60 thus lie in content that would show without the mask.
        Panel(rt, "Content", mask.transform(), {0, 0}, {400, 400}, {0, 0, 1, 1});
    });
    EXPECT_TRUE(Near(At(360, 640), Blue));
    EXPECT_TRUE(Near(At(360 + 95, 640 + 45), Blue));
    EXPECT_TRUE(Near(At(360 + 110, 640), White)) << "beside the mask, inside the content";
    EXPECT_TRUE(Near(At(360, 640 + 60), White)) << "above the mask, inside the content";
}

TEST_F(RenderProbe, FadeGroupAlphaMultipliesIntoWhatItHolds) {
    struct Case {
        const char* name;
        float outer, inner, image;
        // Green and blue are 255 x (1 - alpha): a product of 0.5 gives about 128, and 0.5 x 0.5 =
        // 0.25 gives about 191. Red stays 255 throughout, as both colours have it in full.
        Rgb want;  // red over white at the product of the three
    };
    const Case cases[] = {
        {"opaque", 1, 1, 1, Red},
        {"half group", 0.5f, 1, 1, {255, 128, 128}},
        {"nested groups", 0.5f, 0.5f, 1, {255, 191, 191}},
        {"group and colour", 0.5f, 1, 0.5f, {255, 191, 191}},
        {"invisible group", 0, 1, 1, White},
    };
    Draw([&](Runtime& rt) {
        // Panels are 100 wide and stand 140 apart from -280 to 280, which leaves 40 pixels between
        // neighbours.
        float x = -280;
        for (const Case& c : cases) {
            GameObject& outer = rt.CreateObjectWith<RectTransform>(c.name, canvas);
            static_cast<RectTransform&>(outer.transform()).SetAnchoredPosition({x, 0});
            outer.AddComponent<CanvasGroup>().alpha = c.outer;
            GameObject& inner = rt.CreateObjectWith<RectTransform>("Inner", &outer.transform());
            inner.AddComponent<CanvasGroup>().alpha = c.inner;
            Panel(rt, "Red", inner.transform(), {0, 0}, {100, 100}, {1, 0, 0, c.image});
            x += 140;
        }
    });
    // The same walk in screen pixels: the canvas centre is at 360, so the probes go from 80 to
    // 640. Both loops must keep the same step and case order.
    int x = 360 - 280;
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(At(x, 640), c.want, 8)) << c.name;
        x += 140;
    }
}

TEST_F(RenderProbe, LaterItemsOfTheDrawListCoverEarlierOnes) {
    GameObject *low = nullptr, *high = nullptr, *panel = nullptr;
    Draw([&](Runtime& rt) {
        // Made first but sorted above the other: the list, not the making order, decides.
        high = &WorldSprite(rt, "High", Solid("#ff0000"), {0, 0});
        // The red sprite spans x 296 to 424 and the blue one 360 to 488, so they share 360 to 424.
        // The probe at 400 lies in that strip and would be blue if creation order decided.
        high->GetComponent<SpriteRenderer>()->sortingOrder = 1;
        low = &WorldSprite(rt, "Low", Solid("#0000ff"), {0.5f, 0});
        // The canvas stands behind the world sprites; its sorting order lifts it over both.
        canvas->gameObject().GetComponent<Canvas>()->sortingOrder = 2;
        // Centred at (456, 592) on the screen and spanning x 424 to 488, so it lies on the blue
        // sprite, beside the red one's edge.
        panel = &Panel(rt, "Panel", *canvas, {64 + 32, -48}, {64, 32}, {0, 1, 0, 1});
    });
    auto* rs = runtime->GetSystem<RenderSystem>();
    int lowAt = rs->DrawOrderOf(*low), highAt = rs->DrawOrderOf(*high), panelAt = rs->DrawOrderOf(*panel);
    // A negative position would still satisfy the comparisons below. Checking the lowest is
    // enough, since the other two must be greater.
    ASSERT_GE(lowAt, 0);
    EXPECT_LT(lowAt, highAt);
    EXPECT_LT(highAt, panelAt);
    EXPECT_TRUE(Near(At(360 + 40, 640), Red)) << "where both sprites are";
    EXPECT_TRUE(Near(At(360 + 100, 640), Blue)) << "the lower sprite alone";
    EXPECT_TRUE(Near(At(360 + 96, 640 - 48), Green)) << "the panel over the sprites";
}

TEST_F(RenderProbe, TextAppearsInItsBox) {
    if (!FontLibrary().Available()) GTEST_SKIP() << "no font on this machine";
    Draw([&](Runtime& rt) {
        GameObject& o = rt.CreateObjectWith<RectTransform>("Label", canvas);
        static_cast<RectTransform&>(o.transform()).SetSizeDelta({400, 100});
        Text& t = o.AddComponent<Text>("Hello teeth");
        t.fontSize = 64;
        t.color = {0, 0, 0, 1};
    });
    // Ink inside the 400 x 100 box around the centre, none outside it.
    int inside = 0, outside = 0;
    for (int y = 640 - 120; y < 640 + 120; ++y)
        for (int x = 360 - 240; x < 360 + 240; ++x) {
            Rgb c = At(x, y);
            // Counts dark pixels alone; the pale edges of smoothed letters are left out, inside
            // the box and outside.
            bool ink = c.r < 100 && c.g < 100 && c.b < 100;
            bool inBox = std::abs(x - 360) < 200 && std::abs(y - 640) < 50;
            (inBox ? inside : outside) += ink ? 1 : 0;
        }
    // Roughly one in twenty of the box's pixels, enough that a few stray dots do not pass for
    // text.
    EXPECT_GT(inside, 2000);
    EXPECT_EQ(outside, 0);
}

}  // namespace
}  // namespace tt
