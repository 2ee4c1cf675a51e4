#include <gtest/gtest.h>

#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "support/Harness.h"

namespace tt {
namespace {

constexpr float kEps = 1e-3f;

#define EXPECT_VEC2_NEAR(a, b)               \
    do {                                     \
        glm::vec2 a_ = (a), b_ = (b);        \
        EXPECT_NEAR(a_.x, b_.x, kEps) << #a; \
        EXPECT_NEAR(a_.y, b_.y, kEps) << #a; \
    } while (0)

RectTransform& AddRect(Runtime& rt, const std::string& name, Transform* parent) {
    return static_cast<RectTransform&>(rt.CreateObjectWith<RectTransform>(name, parent).transform());
}

// A 400 x 200 panel (pivot in the middle) with one child laid out per case.
struct Layout {
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect rect;
    glm::vec2 local;  // the child's local position in the panel
    glm::vec2 offsetMin, offsetMax;
};

TEST(RectTransform, AnchorsPivotAndOffsetsPlaceTheRectangle) {
    const Layout cases[] = {
        // Point anchor in the middle.
        {{.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {10, 20},
         {50, 60},
         {-25, -30, 50, 60},
         {10, 20},
         {-15, -10},
         {35, 50}},
        // Lower-left corner, pivot at the child's own lower left.
        {{0, 0}, {0, 0}, {0, 0}, {5, 5}, {10, 10}, {0, 0, 10, 10}, {-195, -95}, {5, 5}, {15, 15}},
        // Upper-right corner, pivot at the child's upper right, pushed inwards.
        {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50}, {-50, -50, 50, 50}, {190, 90}, {-60, -60}, {-10, -10}},
        // Stretched both ways, 10 / 20 in from the lower left and 30 / 40 from the upper right.
        {{0, 0},
         {1, 1},
         {.5f, .5f},
         {-10, -10},
         {-40, -60},
         {-180, -70, 360, 140},
         {-10, -10},
         {10, 20},
         {-30, -40}},
        // Stretched across, fixed height, pivot at the top.
        {{0, .5f},
         {1, .5f},
         {.5f, 1},
         {0, 15},
         {-20, 30},
         {-190, -30, 380, 30},
         {0, 15},
         {10, -15},
         {-10, 15}},
    };
    for (const Layout& c : cases) {
        test::Harness h;
        RectTransform* child = nullptr;
        h.Scene("S", [&](Runtime& rt) {
            RectTransform& panel = AddRect(rt, "Panel", nullptr);
            panel.SetSizeDelta({400, 200});
            child = &AddRect(rt, "Child", &panel);
            child->SetAnchors(c.anchorMin, c.anchorMax);
            child->SetPivot(c.pivot);
            child->SetSizeDelta(c.sizeDelta);
            child->SetAnchoredPosition(c.anchoredPosition);
        });
        SCOPED_TRACE(testing::Message() << "anchors " << c.anchorMin.x << "," << c.anchorMin.y << " - "
                                        << c.anchorMax.x << "," << c.anchorMax.y);
        Rect r = child->rect();
        EXPECT_VEC2_NEAR(r.min(), c.rect.min());
        EXPECT_VEC2_NEAR(r.size(), c.rect.size());
        EXPECT_VEC2_NEAR(glm::vec2(child->localPosition()), c.local);
        EXPECT_VEC2_NEAR(child->offsetMin(), c.offsetMin);
        EXPECT_VEC2_NEAR(child->offsetMax(), c.offsetMax);

        // Setting the corner offsets back gives the same layout.
        RectTransform& again = AddRect(h.runtime, "Again", child->parent());
        again.SetAnchors(c.anchorMin, c.anchorMax);
        again.SetPivot(c.pivot);
        again.SetOffsetMin(c.offsetMin);
        again.SetOffsetMax(c.offsetMax);
        EXPECT_VEC2_NEAR(again.anchoredPosition(), c.anchoredPosition);
        EXPECT_VEC2_NEAR(again.sizeDelta(), c.sizeDelta);
    }
}

TEST(RectTransform, ParentResizeMovesAndStretchesChildrenByTheirAnchors) {
    test::Harness h;
    RectTransform *panel = nullptr, *corner = nullptr, *fill = nullptr, *inner = nullptr;
    h.Scene("S", [&](Runtime& rt) {
        panel = &AddRect(rt, "Panel", nullptr);
        panel->SetSizeDelta({400, 200});
        corner = &AddRect(rt, "Corner", panel);  // pinned to the upper right
        corner->SetAnchors({1, 1}, {1, 1});
        corner->SetAnchoredPosition({-20, -20});
        fill = &AddRect(rt, "Fill", panel);  // fills the panel
        fill->SetAnchors({0, 0}, {1, 1});
        fill->SetOffsetMin({0, 0});
        fill->SetOffsetMax({0, 0});
        inner = &AddRect(rt, "Inner", fill);  // pinned to the fill's left edge
        inner->SetAnchors({0, .5f}, {0, .5f});
        inner->SetAnchoredPosition({30, 0});
    });
    EXPECT_VEC2_NEAR(glm::vec2(corner->localPosition()), glm::vec2(180, 80));
    EXPECT_VEC2_NEAR(glm::vec2(inner->localPosition()), glm::vec2(-170, 0));

    panel->SetSizeDelta({600, 300});
    EXPECT_VEC2_NEAR(glm::vec2(corner->localPosition()), glm::vec2(280, 130));
    EXPECT_VEC2_NEAR(corner->anchoredPosition(), glm::vec2(-20, -20));
    EXPECT_VEC2_NEAR(fill->rect().size(), glm::vec2(600, 300));
    EXPECT_VEC2_NEAR(glm::vec2(inner->localPosition()), glm::vec2(-270, 0));
    EXPECT_VEC2_NEAR(glm::vec2(inner->position()), glm::vec2(-270, 0));
}

TEST(RectTransform, AnchoredPositionAndLocalPositionStayInStep) {
    test::Harness h;
    RectTransform *panel = nullptr, *other = nullptr, *item = nullptr;
    h.Scene("S", [&](Runtime& rt) {
        panel = &AddRect(rt, "Panel", nullptr);
        panel->SetSizeDelta({400, 200});
        other = &AddRect(rt, "Other", nullptr);
        other->SetSizeDelta({100, 100});
        other->SetLocalPosition({500, 0, 0});
        item = &AddRect(rt, "Item", panel);
        item->SetAnchors({0, 0}, {0, 0});  // anchor point at the panel's lower left (-200, -100)
    });
    EXPECT_VEC2_NEAR(glm::vec2(item->localPosition()), glm::vec2(-200, -100));

    item->SetAnchoredPosition({50, 25});
    EXPECT_VEC2_NEAR(glm::vec2(item->localPosition()), glm::vec2(-150, -75));

    item->SetLocalPosition({0, 0, 7});
    EXPECT_VEC2_NEAR(item->anchoredPosition(), glm::vec2(200, 100));
    EXPECT_FLOAT_EQ(item->localPosition().z, 7);

    item->SetPosition({10, 10, 7});  // world, through the plain transform path
    EXPECT_VEC2_NEAR(item->anchoredPosition(), glm::vec2(210, 110));

    item->Translate({5, 0, 0});
    EXPECT_VEC2_NEAR(item->anchoredPosition(), glm::vec2(215, 110));

    // Keeping the world position under a new parent: the anchored position follows the new frame.
    item->SetParent(other, true);
    EXPECT_VEC2_NEAR(glm::vec2(item->position()), glm::vec2(15, 10));
    EXPECT_VEC2_NEAR(item->anchoredPosition(), glm::vec2(15 - 500 + 50, 10 + 50));

    // Not keeping it: the element keeps its anchored values and sits by its anchors in the new parent.
    item->SetAnchoredPosition({10, 10});
    item->SetParent(panel, false);
    EXPECT_VEC2_NEAR(item->anchoredPosition(), glm::vec2(10, 10));
    EXPECT_VEC2_NEAR(glm::vec2(item->localPosition()), glm::vec2(-190, -90));
}

TEST(RectTransform, CopyUnderAnotherParentKeepsItsAnchoredLayout) {
    test::Harness h;
    RectTransform *small = nullptr, *big = nullptr, *row = nullptr;
    h.Scene("S", [&](Runtime& rt) {
        small = &AddRect(rt, "Small", nullptr);
        small->SetSizeDelta({100, 100});
        big = &AddRect(rt, "Big", nullptr);
        big->SetSizeDelta({300, 500});
        row = &AddRect(rt, "Row", small);
        row->SetAnchors({0, 1}, {1, 1});  // a full-width row at the top
        row->SetPivot({.5f, 1});
        row->SetSizeDelta({-10, 40});
        row->SetAnchoredPosition({0, -5});
    });
    GameObject& copy = h.runtime.Instantiate(row->gameObject(), big);
    auto& c = static_cast<RectTransform&>(copy.transform());
    EXPECT_VEC2_NEAR(c.anchoredPosition(), glm::vec2(0, -5));
    EXPECT_VEC2_NEAR(c.rect().size(), glm::vec2(290, 40));
    EXPECT_VEC2_NEAR(glm::vec2(c.localPosition()), glm::vec2(0, 245));
    // The copy is still a rectangle transform with its own layout.
    c.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 60);
    EXPECT_VEC2_NEAR(c.rect().size(), glm::vec2(290, 60));
    EXPECT_VEC2_NEAR(row->rect().size(), glm::vec2(90, 40));
}

TEST(RectTransform, RootUnderCanvasTakesTheCanvasRectangle) {
    test::Harness h;
    h.runtime.AddSystem<RenderSystem>();
    h.runtime.AddSystem<UiSystem>();
    RectTransform *panel = nullptr, *plainPanel = nullptr;
    h.Scene("S", [&](Runtime& rt) {
        GameObject& canvas = rt.CreateObjectWith<RectTransform>("Canvas");
        canvas.AddComponent<Canvas>();
        panel = &AddRect(rt, "Panel", &canvas.transform());
        panel->SetAnchors({0, 0}, {1, 1});
        panel->SetOffsetMin({0, 0});
        panel->SetOffsetMax({0, 0});
        // A canvas on an object with a plain transform lays its children out the same way.
        GameObject& plain = rt.CreateObject("PlainCanvas");
        plain.AddComponent<Canvas>();
        plainPanel = &AddRect(rt, "Panel", &plain.transform());
        plainPanel->SetAnchors({0, 0}, {1, 0});
        plainPanel->SetPivot({.5f, 0});
        plainPanel->SetSizeDelta({0, 100});
    });
    h.Frames(1);
    EXPECT_VEC2_NEAR(panel->rect().size(), glm::vec2(720, 1280));
    EXPECT_VEC2_NEAR(plainPanel->rect().size(), glm::vec2(720, 100));
    EXPECT_VEC2_NEAR(glm::vec2(plainPanel->localPosition()), glm::vec2(0, -640));
    // The canvas stands 100 units in front of the default camera at (0, 0, -10), 128 units to 1.
    auto corners = panel->WorldCorners();
    EXPECT_NEAR(corners[0].x, -720 / 128.0f / 2, kEps);
    EXPECT_NEAR(corners[2].y, 5, kEps);
    EXPECT_NEAR(corners[0].z, 90, kEps);
}

}  // namespace
}  // namespace tt
