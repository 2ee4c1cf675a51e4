/*
 * Checks the camera's conversions between world, screen and viewport points, and how RenderSystem
 * chooses the main camera. The expected numbers come from a view 10 units high, which on the
 * harness's 720 x 1280 screen gives 128 pixels per unit with the camera's axis at (360, 640). A
 * point's third value is its distance from the camera, not a world z. Scenes are built through the
 * harness, and a frame is run where the system has to pick up a new screen size or camera.
 */
#include <gtest/gtest.h>

#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "support/Harness.h"

namespace tt {
namespace {

void ExpectNear(const glm::vec3& got, const glm::vec3& want, float eps = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

TEST(Camera, ScreenAndWorldPointsRoundTripWithTheCameraMoved) {
    test::Harness h;
    h.runtime.AddSystem<RenderSystem>();
    Camera* cam = nullptr;
    h.Scene("S", [&](Runtime& rt) {
        auto& o = rt.CreateObject("Main Camera");
        o.transform().SetLocalPosition({3, -2, -10});
        cam = &o.AddComponent<Camera>();
    });
    h.Frames(1);

    // Fixed points: 128 pixels per unit, the camera's axis through the screen's centre.
    ExpectNear(cam->ScreenToWorldPoint({360, 640, 10}), {3, -2, 0});
    // Half the screen is 360 / 128 = 2.8125 units wide and 640 / 128 = 5 high, so the lower left
    // corner is at y = -2 - 5 = -7.
    ExpectNear(cam->ScreenToWorldPoint({0, 0, 10}), {3 - 2.8125f, -7, 0});
    // Ten times farther away, yet the offset from the axis is still 2.8125 and 5: distance does
    // not change the scale.
    ExpectNear(cam->ScreenToWorldPoint({720, 1280, 100}), {3 + 2.8125f, 3, 90});
    // One unit right of the axis gives 360 + 128 = 488, two up give 640 + 256 = 896, and the depth
    // is 5 - (-10) = 15.
    ExpectNear(cam->WorldToScreenPoint({4, 0, 5}), {488, 896, 15});
    ExpectNear(cam->ViewportToWorldPoint({0.5f, 1, 10}), {3, 3, 0});
    ExpectNear(cam->WorldToViewportPoint({3, 3, 0}), {0.5f, 1, 10});

    // The last point lies off the screen; conversions must not clamp.
    const glm::vec3 screenPoints[] = {{100, 200, 7}, {0, 1280, 0.5f}, {719, 3, 250}, {-50, 2000, 10}};
    for (const glm::vec3& p : screenPoints)
        ExpectNear(cam->WorldToScreenPoint(cam->ScreenToWorldPoint(p)), p);
}

TEST(Camera, TurnedCameraLooksAlongItsOwnAxis) {
    test::Harness h;
    h.runtime.AddSystem<RenderSystem>();
    Camera* cam = nullptr;
    h.Scene("S", [&](Runtime& rt) {
        auto& o = rt.CreateObject("Main Camera");
        o.transform().SetLocalEulerAngles({0, 0, 90});  // screen up is world -x
        cam = &o.AddComponent<Camera>();
    });
    // The point is one unit along the camera's turned up direction, so it appears 128 pixels above
    // the centre.
    ExpectNear(cam->WorldToScreenPoint({-1, 0, 4}), {360, 640 + 128, 4});
    ExpectNear(cam->WorldToScreenPoint(cam->ScreenToWorldPoint({10, 20, 3})), {10, 20, 3});
}

TEST(Camera, WorldHeightStaysTenUnitsOnAnyScreen) {
    test::Harness h;
    auto& rs = h.runtime.AddSystem<RenderSystem>();
    HeadlessBackend backend(1080, 1920);
    rs.SetBackend(&backend);
    Camera* cam = nullptr;
    h.Scene("S", [&](Runtime& rt) {
        auto& o = rt.CreateObject("Main Camera");
        o.transform().SetLocalPosition({0, 0, -10});
        cam = &o.AddComponent<Camera>();
    });
    // The backend's size takes effect with a frame, so conversions made before it would still use
    // the old screen.
    h.Frames(1);
    EXPECT_EQ(rs.screen().width, 1080);
    EXPECT_EQ(backend.lastPresented().screenHeight, 1920);
    // 1920 / 10 = 192 pixels per unit, and half of 1080 / 192 is 2.8125.
    ExpectNear(cam->ScreenToWorldPoint({1080, 1920, 10}), {2.8125f, 5, 0});

    backend.SetScreenSize(1280, 720);  // landscape: wider view, same height
    h.Frames(1);
    EXPECT_FLOAT_EQ(cam->aspect(), 1280.0f / 720.0f);
    ExpectNear(cam->ScreenToWorldPoint({1280, 720, 10}), {5 * 1280.0f / 720.0f, 5, 0});

    backend.SetScreenSize(0, 0);  // a minimised window
    h.Frames(1);
    // With no height there is no aspect ratio to divide out, but the result must still be a finite
    // number.
    EXPECT_TRUE(std::isfinite(cam->ScreenToWorldPoint({0, 0, 10}).x));
}

TEST(Camera, MainCameraIsTheTaggedOneElseTheFirstEnabled) {
    test::Harness h;
    auto& rs = h.runtime.AddSystem<RenderSystem>();
    Camera *first = nullptr, *tagged = nullptr;
    h.Scene("S", [&](Runtime& rt) {
        // Created first and left untagged, so it would win if order alone decided.
        first = &rt.CreateObject("Overlay Camera").AddComponent<Camera>();
        first->backgroundColor = {0, 0, 0, 1};
        auto& main = rt.CreateObject("Main Camera");
        main.SetTag("MainCamera");
        tagged = &main.AddComponent<Camera>();
        tagged->backgroundColor = {1, 0.5f, 0, 1};
    });
    h.Frames(1);
    EXPECT_EQ(rs.mainCamera(), tagged);
    EXPECT_EQ(Camera::Main(h.runtime), tagged);
    EXPECT_EQ(rs.lastDrawList().clearColor, glm::vec4(1, 0.5f, 0, 1));

    tagged->SetEnabled(false);
    h.Frames(1);
    EXPECT_EQ(rs.mainCamera(), first);
    EXPECT_EQ(rs.lastDrawList().clearColor, glm::vec4(0, 0, 0, 1));

    first->gameObject().SetActive(false);
    h.Frames(1);
    EXPECT_EQ(rs.mainCamera(), nullptr);

    // Enabled again before it is destroyed, so that the null below comes from the destruction and
    // not from the component being off.
    tagged->SetEnabled(true);
    h.runtime.Destroy(tagged->gameObject());
    h.Frames(1);
    EXPECT_EQ(rs.mainCamera(), nullptr);
}

TEST(Camera, WithoutACameraTheFrameIsSeenFromTheDefaultPlace) {
    test::Harness h;
    auto& rs = h.runtime.AddSystem<RenderSystem>();
    GameObject* dot = nullptr;
    h.Scene("S", [&](Runtime& rt) {
        dot = &rt.CreateObject("Dot");
        auto sprite = std::make_shared<Sprite>();
        sprite->rect = {0, 0, 100, 100};  // no picture: a solid square, 1 unit across
        dot->AddComponent<SpriteRenderer>(sprite);
    });
    h.Frames(1);
    auto quads = rs.VisibleQuadsOf(*dot);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].picture, nullptr);
    // The square sits at the world's origin and is 128 pixels wide, so it reaches 64 to each side
    // of the screen's centre. Corner 0 is the lower left and corner 2 the upper right.
    EXPECT_NEAR(quads[0].corners[0].x, 360 - 64, 1e-3f);
    EXPECT_NEAR(quads[0].corners[2].y, 640 + 64, 1e-3f);
}

}  // namespace
}  // namespace tt
