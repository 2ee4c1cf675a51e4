/*
 * Checks where a sprite lands on the screen by running whole frames and comparing the resulting
 * quads with pixel positions worked out by hand. Each test builds a scene with a camera and one
 * sprite object, runs one frame, then asks the render system for that object's quads. The frame
 * has to come first, because the quads are read from what it produced. Expected corners are
 * written in world units and turned into pixels by a helper that assumes the camera and screen
 * size stay fixed.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "support/Harness.h"

namespace tt {
namespace {

// A picture 200 x 100 pixels at 100 pixels per unit: a card 2 x 1 world units, pivot in the middle.
SpritePtr Card(glm::vec2 pivot = {0.5f, 0.5f}) {
    auto picture =
        Picture::FromSvg(R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100"/>)", "card");
    return Sprite::Whole(picture, 100, pivot);
}

// The default camera (0, 0, -10), size 5, on the reference screen: 128 pixels per unit, the world
// origin at the screen's centre (360, 640).
glm::vec2 Px(float x, float y) {
    // The view is 2 x 5 = 10 units high on 1280 pixels, which gives the 128. World (1, 2) becomes
    // (360 + 128, 640 + 256) = (488, 896). Moving or resizing the camera in a test invalidates
    // these numbers.
    return {360 + 128 * x, 640 + 128 * y};
}

void ExpectCorners(const DrawQuad& q, const glm::vec2 (&want)[4]) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(q.corners[i].x, want[i].x, 1e-3f) << "corner " << i;
        EXPECT_NEAR(q.corners[i].y, want[i].y, 1e-3f) << "corner " << i;
    }
}

// Corners are named after the picture, not after their place on the screen. A mirrored card
// therefore lists its right-hand x first, which is how these cases tell a mirrored quad from an
// upright one covering the same area.
struct CornerCase {
    const char* name;
    std::function<GameObject&(Runtime&)> build;  // returns the object carrying the sprite
    glm::vec2 corners[4];  // lower left, lower right, upper right, upper left of the picture
};

TEST(SpriteRenderer, ScreenCornersFollowTheFullWorldTransform) {
    const glm::quat halfTurnY = glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0));
    const CornerCase cases[] = {
        {"identity",
         [](Runtime& rt) -> GameObject& {
             auto& o = rt.CreateObject("Card");
             o.transform().SetLocalPosition({1, 2, 0});
             return o;
         },
         {Px(0, 1.5f), Px(2, 1.5f), Px(2, 2.5f), Px(0, 2.5f)}},
        {"rotated 90 degrees",
         [](Runtime& rt) -> GameObject& {
             auto& o = rt.CreateObject("Card");
             o.transform().SetLocalPosition({1, 2, 0});
             // The turn is counterclockwise: the lower left corner lies at (-1, -0.5) from the
             // pivot, turns to (0.5, -1), and with the position (1, 2) added ends at (1.5, 1).
             o.transform().SetLocalEulerAngles({0, 0, 90});
             return o;
         },
         {Px(1.5f, 1), Px(1.5f, 3), Px(0.5f, 3), Px(0.5f, 1)}},
        {"negative x scale",
         [](Runtime& rt) -> GameObject& {
             auto& o = rt.CreateObject("Card");
             o.transform().SetLocalPosition({1, 2, 0});
             // The lower left corner's offset (-1, -0.5) becomes (1, -0.5), so it lands at (2,
             // 1.5), on the right of the card.
             o.transform().SetLocalScale({-1, 1, 1});
             return o;
         },
         {Px(2, 1.5f), Px(0, 1.5f), Px(0, 2.5f), Px(2, 2.5f)}},
        {"half turn about y",
         [&](Runtime& rt) -> GameObject& {
             auto& o = rt.CreateObject("Card");
             o.transform().SetLocalPosition({1, 2, 0});
             // Turning about y negates x, and z is 0 here, so the corners equal those of the
             // negative scale. The card is then seen from behind and must still yield a quad.
             o.transform().SetLocalRotation(halfTurnY);
             return o;
         },
         {Px(2, 1.5f), Px(0, 1.5f), Px(0, 2.5f), Px(2, 2.5f)}},
        {"flipX",
         [](Runtime& rt) -> GameObject& {
             auto& o = rt.CreateObject("Card");
             o.transform().SetLocalPosition({1, 2, 0});
             // The flag belongs to the renderer, so this case adds its own; the loop below adds
             // one just where it is missing.
             o.AddComponent<SpriteRenderer>(Card()).flipX = true;
             return o;
         },
         {Px(2, 1.5f), Px(0, 1.5f), Px(0, 2.5f), Px(2, 2.5f)}},
        {"under a scaled, moved parent",
         [](Runtime& rt) -> GameObject& {
             auto& parent = rt.CreateObject("Parent");
             parent.transform().SetLocalPosition({1, 0, 0});
             parent.transform().SetLocalScale({2, 3, 1});
             auto& o = rt.CreateObject("Card", &parent.transform());
             // The parent's scale reaches both offset and size: y is 3 x 2/3 = 2, and the card's
             // half size (1, 0.5) grows to (2, 1.5). That puts x between -1 and 3 and y between
             // 0.5 and 3.5.
             o.transform().SetLocalPosition({0, 2.0f / 3.0f, 0});  // world (1, 2, 0); the card is 4 x 3
             return o;
         },
         {Px(-1, 0.5f), Px(3, 0.5f), Px(3, 3.5f), Px(-1, 3.5f)}},
    };
    for (const CornerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness for each case keeps one case's objects out of the next one's scene.
        test::Harness h;
        auto& rs = h.runtime.AddSystem<RenderSystem>();
        GameObject* card = nullptr;
        h.Scene("S", [&](Runtime& rt) {
            rt.CreateObject("Camera").AddComponent<Camera>().transform().SetLocalPosition({0, 0, -10});
            card = &c.build(rt);
            if (!card->GetComponent<SpriteRenderer>()) card->AddComponent<SpriteRenderer>(Card());
        });
        h.Frames(1);
        auto quads = rs.VisibleQuadsOf(*card);
        // Fatal on purpose, since the next line indexes the first quad.
        ASSERT_EQ(quads.size(), 1u);
        ExpectCorners(quads[0], c.corners);
    }
}

TEST(SpriteRenderer, PivotAndSpriteRectangleShapeTheQuad) {
    test::Harness h;
    auto& rs = h.runtime.AddSystem<RenderSystem>();
    GameObject* card = nullptr;
    h.Scene("S", [&](Runtime& rt) {
        rt.CreateObject("Camera").AddComponent<Camera>().transform().SetLocalPosition({0, 0, -10});
        // The right half of a 200 x 100 sheet, pivot at its lower left corner.
        auto sheet = Picture::FromSvg(R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100"/>)",
                                      "sheet");
        auto part = std::make_shared<Sprite>();
        part->picture = sheet;
        // Given as x, y, width and height in picture pixels. At 50 pixels per unit the 100 x 100
        // part measures 2 x 2 world units.
        part->rect = {100, 0, 100, 100};
        part->pivot = {0, 0};
        part->pixelsPerUnit = 50;
        card = &rt.CreateObject("Part");
        auto& r = card->AddComponent<SpriteRenderer>(part);
        r.color = {1, 0, 0, 0.5f};
        r.flipX = true;  // mirrored about the pivot: the card reaches to the left
    });
    h.Frames(1);
    auto quads = rs.VisibleQuadsOf(*card);
    ASSERT_EQ(quads.size(), 1u);
    ExpectCorners(quads[0], {Px(0, 0), Px(-2, 0), Px(-2, 2), Px(0, 2)});
    // The left edge is 100 / 200 = 0.5 of the sheet. The range stays unmirrored although flipX is
    // set: the mirroring lives in the corners alone, and swapping the coordinates too would cancel
    // it.
    EXPECT_EQ(quads[0].uvMin, glm::vec2(0.5f, 0));
    EXPECT_EQ(quads[0].uvMax, glm::vec2(1, 1));
    EXPECT_EQ(quads[0].color, glm::vec4(1, 0, 0, 0.5f));
    EXPECT_EQ(quads[0].picture, card->GetComponent<SpriteRenderer>()->sprite->picture.get());
}

}  // namespace
}  // namespace tt
