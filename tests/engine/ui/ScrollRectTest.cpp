#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiSystem.h"
#include "support/Harness.h"

namespace tt {
namespace {

// The patient list: a 200 x 300 window in the middle of the screen showing one of three 200 x 300
// cards (gaps of 20) laid out in a row by a grid; the content is 640 wide and centred on the window,
// so x = 220 shows the first card, 0 the second and -220 the last.
class ScrollScene : public ::testing::Test {
  protected:
    test::Harness h;
    RenderSystem& rs = h.runtime.AddSystem<RenderSystem>();
    UiSystem& ui = h.runtime.AddSystem<UiSystem>();
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;

    void SetUp() override {
        h.Scene("S", [&](Runtime& rt) {
            GameObject& canvas = rt.CreateObjectWith<RectTransform>("Canvas");
            canvas.AddComponent<Canvas>();
            GameObject& view = rt.CreateObjectWith<RectTransform>("View", &canvas.transform());
            static_cast<RectTransform&>(view.transform()).SetSizeDelta({200, 300});
            view.AddComponent<Image>();
            view.AddComponent<RectMask2D>();
            GameObject& list = rt.CreateObjectWith<RectTransform>("Content", &view.transform());
            content = static_cast<RectTransform*>(&list.transform());
            content->SetSizeDelta({640, 300});
            content->SetAnchoredPosition({220, 0});
            auto& grid = list.AddComponent<GridLayoutGroup>();
            grid.cellSize = {200, 300};
            grid.spacing = {20, 0};
            grid.constraint = GridLayoutGroup::Constraint::FixedRowCount;
            grid.constraintCount = 1;
            for (int i = 0; i < 3; ++i)
                rt.CreateObjectWith<RectTransform>("Card" + std::to_string(i), &list.transform())
                    .AddComponent<Image>();
            scroll = &view.AddComponent<ScrollRect>();
            scroll->axis = ScrollRect::Axis::Horizontal;
            scroll->content = content;
        });
        h.Frames(1);
    }
    float X() const { return content->anchoredPosition().x; }
    PointerEventData At(float x) const {
        PointerEventData e;
        e.position = {x, 640};
        e.pressPosition = {360, 640};
        e.dragging = true;
        return e;
    }
};

TEST_F(ScrollScene, FlungListCoastsAndSlowsByTheDecelerationRate) {
    content->SetAnchoredPosition({-220, 0});
    scroll->velocity = {300, 50};
    h.Frames(1);
    EXPECT_FLOAT_EQ(scroll->velocity.y, 0);  // one axis only
    float previous = scroll->velocity.x;
    EXPECT_NEAR(previous, 300 * std::pow(0.135f, 1 / 60.0f), 1e-3f);
    for (int i = 0; i < 59; ++i) {
        h.Frames(1);
        EXPECT_LT(scroll->velocity.x, previous);
        previous = scroll->velocity.x;
    }
    EXPECT_NEAR(scroll->velocity.x, 300 * 0.135f, 0.05f);  // after one second
    h.Seconds(5);
    EXPECT_FLOAT_EQ(scroll->velocity.x, 0);
    // It went about speed / ln(1 / rate) = 147 units and then stopped.
    EXPECT_NEAR(X(), -220 + 147, 1.5f);
    float rest = X();
    h.Frames(10);
    EXPECT_FLOAT_EQ(X(), rest);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0);
}

TEST_F(ScrollScene, VelocityCanBeSetAndStopped) {
    content->SetAnchoredPosition({0, 0});
    scroll->velocity = {-200, 0};
    h.Frames(10);
    EXPECT_LT(X(), 0);
    scroll->StopMovement();
    float stopped = X();
    h.Frames(10);
    EXPECT_FLOAT_EQ(X(), stopped);

    // A snapping list moves the content itself and zeroes the velocity: the view leaves it there.
    content->SetAnchoredPosition({0, 0});
    scroll->velocity = {0, 0};
    h.Frames(5);
    EXPECT_FLOAT_EQ(X(), 0);
    // A speed that is not a number is dropped rather than spread into the position.
    scroll->velocity = {NAN, 0};
    h.Frames(1);
    EXPECT_FLOAT_EQ(X(), 0);
    EXPECT_FLOAT_EQ(scroll->velocity.x, 0);
}

TEST_F(ScrollScene, PulledPastAnEndItSpringsBackOrIsHeldByTheClamp) {
    content->SetAnchoredPosition({300, 0});
    h.Frames(1);
    EXPECT_LT(X(), 300);
    EXPECT_GT(X(), 220);
    h.Seconds(1);
    EXPECT_NEAR(X(), 220, 0.05f);
    EXPECT_FLOAT_EQ(scroll->velocity.x, 0);
    h.Seconds(2);
    EXPECT_NEAR(X(), 220, 1e-3f);

    scroll->movementType = ScrollRect::MovementType::Clamped;
    scroll->velocity = {-5000, 0};
    h.Seconds(2);
    EXPECT_FLOAT_EQ(X(), -220);
    EXPECT_FLOAT_EQ(scroll->velocity.x, 0);
}

TEST_F(ScrollScene, DraggingMovesTheContentWithThePointerAndReleasingLetsItCoast) {
    content->SetAnchoredPosition({0, 0});
    scroll->OnBeginDrag(At(360));
    scroll->OnDrag(At(330));
    EXPECT_FLOAT_EQ(X(), -30);
    // Ten frames of 6 units each: 360 units per second.
    for (int i = 1; i <= 10; ++i) {
        scroll->OnDrag(At(330 - 6.0f * i));
        h.Frames(1);
    }
    EXPECT_FLOAT_EQ(X(), -90);
    EXPECT_LT(scroll->velocity.x, -200);
    scroll->OnEndDrag(At(270));
    h.Frames(5);
    EXPECT_LT(X(), -90);

    // Dragged past the end, the content follows the pointer less and less.
    scroll->StopMovement();
    content->SetAnchoredPosition({-220, 0});
    h.Frames(1);
    scroll->OnBeginDrag(At(360));
    scroll->OnDrag(At(260));
    float first = -220 - X();
    scroll->OnDrag(At(160));
    float second = -220 - X() - first;
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 100);
    EXPECT_LT(second, first);
    scroll->OnEndDrag(At(160));
    h.Seconds(3);
    EXPECT_NEAR(X(), -220, 1e-3f);
}

TEST_F(ScrollScene, NormalizedPositionRunsFromTheFirstToTheLastCard) {
    EXPECT_NEAR(scroll->normalizedPosition(), 0, 1e-5f);
    content->SetAnchoredPosition({-220, 0});
    EXPECT_NEAR(scroll->normalizedPosition(), 1, 1e-5f);
    scroll->velocity = {100, 0};
    scroll->SetNormalizedPosition(0.5f);
    EXPECT_NEAR(X(), 0, 1e-4f);
    EXPECT_FLOAT_EQ(scroll->velocity.x, 0);
}

}  // namespace
}  // namespace tt
