#include <SDL.h>
#include <gtest/gtest.h>

#include <array>

#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/backends/sdl/SdlBackend.h"

namespace tt {
namespace {

using Rgba = std::array<int, 4>;

Rgba At(const Pixels& p, int x, int y) {  // x from the left, y from the top
    const std::uint8_t* c = &p.rgba[(std::size_t(y) * std::size_t(p.width) + std::size_t(x)) * 4];
    return {c[0], c[1], c[2], c[3]};
}

// The software renderer of headless pictures draws the same part into a picture of its own size,
// and leaves the frame's own picture as it was.
TEST(FramePictureSdl, TheHeadlessRendererDrawsOffScreenAtThePicturesSize) {
    SdlBackendOptions options;
    options.headless = true;
    std::string error;
    auto backend = SdlBackend::Create(options, &error);
    ASSERT_TRUE(backend) << error;
    DrawList list;
    list.screenWidth = 20;
    list.screenHeight = 10;
    list.clearColor = {1, 1, 1, 1};
    DrawQuad q;
    q.corners[0] = {0, 0};
    q.corners[1] = {10, 0};
    q.corners[2] = {10, 10};
    q.corners[3] = {0, 10};
    q.color = {1, 0, 0, 1};
    list.AddQuad(q);
    for (int run = 0; run < 2; ++run) {
        auto pixels = backend->DrawOffscreen(list);
        ASSERT_TRUE(pixels);
        ASSERT_EQ(pixels->width, 20);
        ASSERT_EQ(pixels->height, 10);
        EXPECT_EQ(At(*pixels, 3, 5), (Rgba{255, 0, 0, 255}));
        EXPECT_EQ(At(*pixels, 15, 5), (Rgba{255, 255, 255, 255}));
        HeadlessBackend software;
        EXPECT_EQ(software.DrawOffscreen(list)->rgba, pixels->rgba) << "both backends agree on flat art";
    }
    const auto* screen = static_cast<const std::uint8_t*>(backend->surface()->pixels);
    EXPECT_EQ(screen[0], 0) << "nothing reached the screen's picture";
}

}  // namespace
}  // namespace tt
