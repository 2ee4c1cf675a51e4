#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "support/Harness.h"

namespace tt {
namespace {

using Rgba = std::array<int, 4>;

Rgba At(const Pixels& p, int x, int y) {  // x from the left, y from the top
    const std::uint8_t* c = &p.rgba[(std::size_t(y) * std::size_t(p.width) + std::size_t(x)) * 4];
    return {c[0], c[1], c[2], c[3]};
}

// A red square with a blue spot on its right half, and a green cover over both that is no part of
// the picture asked for; the camera clears to white.
class FramePictureScene : public ::testing::Test {
  protected:
    test::Harness h;
    RenderSystem& rs = h.runtime.AddSystem<RenderSystem>();
    UiSystem& ui = h.runtime.AddSystem<UiSystem>();
    GameObject* subject = nullptr;

    void Build() {
        h.Scene("S", [&](Runtime& rt) {
            GameObject& camera = rt.CreateObject("Main Camera");
            camera.SetTag("MainCamera");
            camera.transform().SetLocalPosition({0, 0, -10});
            camera.AddComponent<Camera>().backgroundColor = {1, 1, 1, 1};
            GameObject& canvas = rt.CreateObjectWith<RectTransform>("Canvas");
            canvas.AddComponent<Canvas>();
            subject = &Box(rt, "Subject", canvas.transform(), {0, 0}, {200, 200}, {1, 0, 0, 1});
            Box(rt, "Spot", subject->transform(), {50, 0}, {100, 200}, {0, 0, 1, 1});
            Box(rt, "Cover", canvas.transform(), {0, 0}, {400, 400}, {0, 1, 0, 0.5f});
        });
    }
    static GameObject& Box(Runtime& rt, const std::string& name, Transform& parent, glm::vec2 at,
                           glm::vec2 size, glm::vec4 colour) {
        auto& o = rt.CreateObjectWith<RectTransform>(name, &parent);
        auto& t = static_cast<RectTransform&>(o.transform());
        t.SetSizeDelta(size);
        t.SetAnchoredPosition(at);
        o.AddComponent<Image>().color = colour;
        return o;
    }
    // The middle 400 x 400 of the 720 x 1280 screen, as 40 x 40 pixels.
    std::shared_ptr<const FramePicture> Ask() {
        return rs.RequestPicture({*subject}, {true, 160, 440, 400, 400}, 40, 40);
    }
};

// Only what the subject and its children draw, scaled into the picture: the cover over them and
// anything else on screen stay out.
TEST_F(FramePictureScene, ShowsOnlyTheSubjectWithinTheArea) {
    rs.SetBackend(&h.backend);
    Build();
    auto picture = Ask();
    EXPECT_FALSE(picture->answered) << "answered by the frame's drawing";
    h.Frames(1);
    ASSERT_TRUE(picture->answered);
    ASSERT_TRUE(picture->pixels);
    const Pixels& p = *picture->pixels;
    ASSERT_EQ(p.width, 40);
    ASSERT_EQ(p.height, 40);
    EXPECT_EQ(At(p, 2, 2), (Rgba{255, 255, 255, 255})) << "outside the subject: the clear colour";
    EXPECT_EQ(At(p, 12, 20), (Rgba{255, 0, 0, 255})) << "the subject's left half";
    EXPECT_EQ(At(p, 27, 20), (Rgba{0, 0, 255, 255})) << "its spot";
    EXPECT_EQ(At(p, 20, 38), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(h.backend.lastPresented().items.size(), 3u) << "the frame itself is drawn whole";
}

TEST_F(FramePictureScene, ABackendThatDrawsNothingAnswersWithoutPixels) {
    Build();
    auto picture = Ask();
    h.Frames(1);
    EXPECT_TRUE(picture->answered);
    EXPECT_FALSE(picture->pixels);
}
}  // namespace
}  // namespace tt
