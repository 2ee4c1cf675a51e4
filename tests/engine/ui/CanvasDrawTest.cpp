/*
 * Checks where canvas elements land on screen, in what order they draw, and which of them a press
 * reaches. Build makes a camera and a root canvas, lets the test add its elements and runs one
 * frame; the helpers then read the resulting draw list by object name, or ask the UiSystem for the
 * hits at a point. Changes to layout, order or alpha show after another frame, while hit tests
 * also see changed flags straight away. Most numbers assume the 720 x 1280 reference screen, where
 * one canvas unit is one pixel and the centre is (360, 640).
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "support/Harness.h"

namespace tt {
namespace {

using Names = std::vector<std::string>;

// A scene with a main camera at (0, 0, -10), the render and interface systems, and a root canvas.
class CanvasScene : public ::testing::Test {
  protected:
    // Declared first because the two systems below are added to its runtime while the fixture is
    // being constructed.
    test::Harness h;
    RenderSystem& rs = h.runtime.AddSystem<RenderSystem>();
    UiSystem& ui = h.runtime.AddSystem<UiSystem>();
    Canvas* canvas = nullptr;
    GameObject* cameraObject = nullptr;

    // The canvas and camera pointers are set before `build` runs, so the callback may use them.
    // The closing frame gives the helpers a draw list to read.
    void Build(const std::function<void(Runtime&, Transform&)>& build) {
        h.Scene("S", [&](Runtime& rt) {
            cameraObject = &rt.CreateObject("Main Camera");
            cameraObject->SetTag("MainCamera");
            cameraObject->transform().SetLocalPosition({0, 0, -10});
            cameraObject->AddComponent<Camera>();
            GameObject& c = rt.CreateObjectWith<RectTransform>("Canvas");
            canvas = &c.AddComponent<Canvas>();
            build(rt, c.transform());
        });
        h.Frames(1);
    }
    // A solid image `size` canvas units across, its centre `at` from the parent's centre.
    static Image& Box(Runtime& rt, const std::string& name, Transform& parent, glm::vec2 at = {0, 0},
                      glm::vec2 size = {100, 100}) {
        // Creating the object with a RectTransform is what makes the cast on the next line valid.
        auto& o = rt.CreateObjectWith<RectTransform>(name, &parent);
        auto& t = static_cast<RectTransform&>(o.transform());
        t.SetSizeDelta(size);
        t.SetAnchoredPosition(at);
        return o.AddComponent<Image>();
    }
    // Names of the objects in the last draw list, in drawing order.
    Names Drawn() const {
        // Draw items carry just an object's index, so the names are looked up afresh on each call,
        // which also covers objects made or destroyed since the last one.
        std::map<std::uint32_t, std::string> byId;
        h.runtime.ForEachObject([&](GameObject& o) { byId[o.id().index] = o.name(); });
        const DrawList& list = rs.lastDrawList();
        Names out;
        for (const DrawItem& item : list.items) {
            // A text item keeps its object id in the separate text list, a quad keeps it in the
            // item itself.
            std::uint32_t id =
                item.kind == DrawItem::Kind::Text ? list.texts[item.textIndex].objectId : item.quad.objectId;
            out.push_back(byId[id]);
        }
        return out;
    }
    // Takes screen pixels counted from the lower-left corner and returns the hits with the topmost
    // first, the reverse of the drawing order.
    Names HitsAt(glm::vec2 screen) {
        std::vector<PointerHit> hits;
        ui.HitTest(screen, hits);
        Names out;
        for (auto& hit : hits) out.push_back(hit.object->name());
        return out;
    }
    // The name must belong to an object in the scene. An object that drew nothing gives a default
    // quad, and one that drew several gives the last.
    DrawQuad QuadOf(const std::string& name) const {
        auto quads = rs.VisibleQuadsOf(*h.runtime.Find(name));
        return quads.empty() ? DrawQuad{} : quads.back();
    }
};

TEST_F(CanvasScene, ScalesWithTheScreenByItsHeight) {
    struct Case {
        int width, height;
        glm::vec2 canvasSize;
        float scale;
    };
    // The canvas stays 1280 units high, so the scale is height / 1280 and the width follows: 1080
    // x 1920 gives 1.5 and 1080 / 1.5 = 720 units across.
    const Case cases[] = {
        {720, 1280, {720, 1280}, 1},   {1080, 1920, {720, 1280}, 1.5f},
        {960, 1280, {960, 1280}, 1},  // wider: more canvas across
        {600, 1280, {600, 1280}, 1},  // narrower
        {360, 640, {720, 1280}, 0.5f},
    };
    Image* corner = nullptr;
    Build([&](Runtime& rt, Transform& root) {
        // Once both anchors are moved to the corner, the centre at (50, 50) makes the box cover 0
        // to 100 on both axes.
        corner = &Box(rt, "Corner", root, {50, 50});  // 100 x 100 in the lower-left corner
        auto& t = *corner->rectTransform();
        t.SetAnchors({0, 0}, {0, 0});
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        rs.screen().SetResolution(c.width, c.height);
        // The canvas takes up the new resolution during a frame, so size and scale are read after
        // it.
        h.Frames(1);
        EXPECT_NEAR(canvas->size().x, c.canvasSize.x, 1e-2f);
        EXPECT_NEAR(canvas->size().y, c.canvasSize.y, 1e-2f);
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f);
        DrawQuad q = QuadOf("Corner");
        EXPECT_NEAR(q.corners[0].x, 0, 1e-2f);
        EXPECT_NEAR(q.corners[0].y, 0, 1e-2f);
        // Corner 0 is the lower left and corner 2 the upper right.
        EXPECT_NEAR(q.corners[2].x, 100 * c.scale, 1e-2f);
        EXPECT_NEAR(q.corners[2].y, 100 * c.scale, 1e-2f);
        // The camera sees the element's world position where the canvas draws it.
        glm::vec3 seen = Camera::Main(h.runtime)->WorldToScreenPoint(corner->transform().position());
        EXPECT_NEAR(seen.x, 50 * c.scale, 1e-2f);
        EXPECT_NEAR(seen.y, 50 * c.scale, 1e-2f);
        // The canvas plane stands 100 world units in front of the camera, whatever the resolution.
        EXPECT_NEAR(seen.z, 100, 1e-3f);
        // Going to canvas units and back has to cancel out at any scale.
        EXPECT_NEAR(canvas->CanvasToScreen(canvas->ScreenToCanvas({12, 34})).x, 12, 1e-3f);
    }
}

TEST_F(CanvasScene, StandsInFrontOfTheCameraWhereverItMoves) {
    Image* box = nullptr;
    Build([&](Runtime& rt, Transform& root) { box = &Box(rt, "Box", root, {128, 0}); });
    // 128 canvas units are one world unit at the reference screen.
    EXPECT_NEAR(box->transform().position().x, 1, 1e-4f);
    // The camera is at z = -10 and the plane is 100 further on, hence 90.
    EXPECT_NEAR(box->transform().position().z, 90, 1e-4f);

    cameraObject->transform().SetPosition({3, -2, -10});
    h.Frames(1);
    // The canvas follows the camera by (3, -2), so x goes from 1 to 4 and y from 0 to -2, while
    // the place on screen stays the same.
    EXPECT_NEAR(box->transform().position().x, 4, 1e-4f);
    EXPECT_NEAR(box->transform().position().y, -2, 1e-4f);
    DrawQuad q = QuadOf("Box");
    EXPECT_NEAR((q.corners[0].x + q.corners[2].x) / 2, 360 + 128, 1e-2f);
    EXPECT_NEAR((q.corners[0].y + q.corners[2].y) / 2, 640, 1e-2f);
}

TEST_F(CanvasScene, DrawsInHierarchyOrderAndHitsTopmostFirst) {
    // Around the centre, Back spans x 160 to 560, Front 260 to 460 and BackChild 310 to 410. The
    // press at x = 510 can therefore reach Back alone.
    Build([&](Runtime& rt, Transform& root) {
        Image& back = Box(rt, "Back", root, {0, 0}, {400, 400});
        Box(rt, "BackChild", back.transform(), {0, 0});
        Box(rt, "Front", root, {0, 0}, {200, 200});
        auto& label = rt.CreateObjectWith<RectTransform>("Label", &root);
        label.AddComponent<Text>("Hello");
    });
    EXPECT_EQ(Drawn(), (Names{"Back", "BackChild", "Front", "Label"}));
    EXPECT_EQ(HitsAt({360, 640}), (Names{"Label", "Front", "BackChild", "Back"}));
    EXPECT_EQ(HitsAt({360 + 150, 640}), (Names{"Back"}));

    // Moving Back to the end takes its child along, so both now draw over Front and Label.
    h.runtime.Find("Canvas/Back")->transform().SetAsLastSibling();
    h.Frames(1);
    EXPECT_EQ(Drawn(), (Names{"Front", "Label", "Back", "BackChild"}));
    EXPECT_EQ(HitsAt({360, 640}), (Names{"BackChild", "Back", "Label", "Front"}));

    // Inactive objects, disabled images and images that take no presses.
    h.runtime.Find("Canvas/Front")->SetActive(false);
    // This one is still drawn but lets presses through to Back; the disabled text below loses both
    // its drawing and its presses.
    h.runtime.Find("Canvas/Back/BackChild")->GetComponent<Image>()->raycastTarget = false;
    h.runtime.Find("Canvas/Label")->GetComponent<Text>()->SetEnabled(false);
    h.Frames(1);
    EXPECT_EQ(Drawn(), (Names{"Back", "BackChild"}));
    EXPECT_EQ(HitsAt({360, 640}), (Names{"Back"}));
}

TEST_F(CanvasScene, NestedCanvasDrawsWithinItsParentUnlessItOverridesTheSorting) {
    Canvas* nested = nullptr;
    Build([&](Runtime& rt, Transform& root) {
        Image& tooth = Box(rt, "Tooth", root);
        // Without overrideSorting a nested canvas keeps its place in the hierarchy, so Mouth, a
        // later sibling, still covers the tooth.
        nested = &tooth.gameObject().AddComponent<Canvas>();
        Box(rt, "ToothMark", tooth.transform(), {0, 0}, {50, 50});
        Box(rt, "Mouth", root, {0, 0}, {300, 300});
        // Another root canvas in front of this one.
        auto& top = rt.CreateObjectWith<RectTransform>("TopCanvas");
        top.AddComponent<Canvas>().sortingOrder = 5;
        // Spans x 510 to 610, clear of the centre, so it stays out of the hits checked there.
        Box(rt, "Popup", top.transform(), {200, 200});
    });
    EXPECT_EQ(Drawn(), (Names{"Tooth", "ToothMark", "Mouth", "Popup"}));

    nested->overrideSorting = true;
    // 10 is above TopCanvas's 5, so the tooth and its mark leave the root's order and draw over
    // everything else.
    nested->sortingOrder = 10;
    h.Frames(1);
    EXPECT_EQ(Drawn(), (Names{"Mouth", "Popup", "Tooth", "ToothMark"}));
    EXPECT_EQ(HitsAt({360, 640}), (Names{"ToothMark", "Tooth", "Mouth"}));

    // 2 lies between the root canvas and TopCanvas, so the tooth still covers Mouth but goes under
    // Popup.
    nested->sortingOrder = 2;
    h.Frames(1);
    EXPECT_EQ(Drawn(), (Names{"Mouth", "Tooth", "ToothMark", "Popup"}));

    // The canvas removed at run time: the tooth draws as part of the root canvas again.
    h.runtime.Destroy(*nested);
    h.Frames(2);
    EXPECT_EQ(Drawn(), (Names{"Tooth", "ToothMark", "Mouth", "Popup"}));
}

TEST_F(CanvasScene, CanvasAddedOrRemovedAtRunTimeDrawsOrStopsAtOnce) {
    Build([&](Runtime& rt, Transform& root) { Box(rt, "Base", root); });
    GameObject& extra = h.runtime.CreateObjectWith<RectTransform>("Extra");
    Canvas& c = extra.AddComponent<Canvas>();
    c.sortingOrder = 1;
    // Covers the whole screen, so the press at (10, 10) meets it and misses Base, which spans 310
    // to 410 across.
    Box(h.runtime, "Overlay", extra.transform(), {0, 0}, {720, 1280});
    h.Frames(1);
    EXPECT_EQ(Drawn(), (Names{"Base", "Overlay"}));
    EXPECT_EQ(HitsAt({10, 10}), (Names{"Overlay"}));

    // Disabling the Canvas component is enough to stop the drawing and the presses of what lies
    // below it; the image itself stays enabled.
    c.SetEnabled(false);
    h.Frames(1);
    EXPECT_EQ(Drawn(), (Names{"Base"}));
    EXPECT_TRUE(HitsAt({10, 10}).empty());

    c.SetEnabled(true);
    // Switching off one root canvas must leave the other drawing.
    canvas->gameObject().SetActive(false);
    h.Frames(1);
    EXPECT_EQ(Drawn(), (Names{"Overlay"}));
}

TEST(CanvasAdoption, InterfaceAddedAfterTheSceneStillDrawsItsCanvases) {
    test::Harness h;
    auto& rs = h.runtime.AddSystem<RenderSystem>();
    h.Scene("S", [](Runtime& rt) {
        GameObject& canvas = rt.CreateObjectWith<RectTransform>("Canvas");
        canvas.AddComponent<Canvas>();
        rt.CreateObjectWith<RectTransform>("Panel", &canvas.transform()).AddComponent<Image>();
    });
    // Added once the canvas already exists, so the system has to pick up canvases it did not see
    // being created.
    h.runtime.AddSystem<UiSystem>();
    h.Frames(1);
    EXPECT_EQ(rs.VisibleQuadsOf(*h.runtime.Find("Canvas/Panel")).size(), 1u);
}

TEST_F(CanvasScene, FadeGroupsMultiplyAlphaDownTheTree) {
    CanvasGroup *outer = nullptr, *inner = nullptr;
    Build([&](Runtime& rt, Transform& root) {
        Image& panel = Box(rt, "Panel", root, {0, 0}, {400, 400});
        panel.color = {1, 0, 0, 0.8f};
        outer = &panel.gameObject().AddComponent<CanvasGroup>();
        outer->alpha = 0.5f;
        Image& holder = Box(rt, "Holder", panel.transform());
        inner = &holder.gameObject().AddComponent<CanvasGroup>();
        inner->alpha = 0.5f;
        Image& leaf = Box(rt, "Leaf", holder.transform(), {0, 0}, {50, 50});
        leaf.color = {0, 1, 0, 0.8f};
        auto& label = rt.CreateObjectWith<RectTransform>("Label", &holder.transform());
        label.AddComponent<Text>("Hi").color = {0, 0, 0, 1};
    });
    // An image's own alpha is multiplied by the groups on it and above it: Panel 0.8 * 0.5 = 0.4,
    // Holder 1 * 0.5 * 0.5 = 0.25, Leaf 0.8 * 0.25 = 0.2.
    EXPECT_NEAR(QuadOf("Panel").color.a, 0.4f, 1e-5f);
    EXPECT_NEAR(QuadOf("Holder").color.a, 0.25f, 1e-5f);
    EXPECT_NEAR(QuadOf("Leaf").color.a, 0.2f, 1e-5f);
    EXPECT_NEAR(QuadOf("Leaf").color.g, 1, 1e-5f);  // alpha only
    ASSERT_EQ(rs.lastDrawList().texts.size(), 1u);
    EXPECT_NEAR(rs.lastDrawList().texts[0].color.a, 0.25f, 1e-5f);
    // The groups alone, without the leaf's own 0.8.
    EXPECT_NEAR(CanvasGroup::EffectiveAlpha(*h.runtime.Find("Canvas/Panel/Holder/Leaf")), 0.25f, 1e-5f);

    // Cuts off the outer group, which leaves 0.8 * 0.5 = 0.4 for the leaf.
    inner->ignoreParentGroups = true;
    h.Frames(1);
    EXPECT_NEAR(QuadOf("Leaf").color.a, 0.4f, 1e-5f);

    // A group faded out draws nothing below it, yet still catches presses.
    inner->ignoreParentGroups = false;
    outer->alpha = 0;
    h.Frames(1);
    EXPECT_TRUE(Drawn().empty());
    EXPECT_EQ(HitsAt({360, 640}), (Names{"Label", "Leaf", "Holder", "Panel"}));

    // A disabled group has no effect.
    outer->SetEnabled(false);
    h.Frames(1);
    // The same 0.4 as before by another way: now the outer group drops out and the inner one still
    // counts.
    EXPECT_NEAR(QuadOf("Leaf").color.a, 0.4f, 1e-5f);
}

TEST_F(CanvasScene, GroupThatDoesNotBlockRaycastsHidesItsSubtreeFromPresses) {
    CanvasGroup* group = nullptr;
    Canvas* overlayCanvas = nullptr;
    Build([&](Runtime& rt, Transform& root) {
        Box(rt, "Behind", root, {0, 0}, {400, 400});
        Image& popup = Box(rt, "Popup", root, {0, 0}, {300, 300});
        group = &popup.gameObject().AddComponent<CanvasGroup>();
        Box(rt, "PopupButton", popup.transform());
        auto& nested = rt.CreateObjectWith<RectTransform>("Nested", &popup.transform());
        overlayCanvas = &nested.AddComponent<Canvas>();
        // The nested canvas sorts on its own but stays below the group in the hierarchy, so the
        // group's setting has to reach it all the same.
        overlayCanvas->overrideSorting = true;
        overlayCanvas->sortingOrder = 3;
        Box(rt, "NestedImage", nested.transform(), {0, 0}, {20, 20});
    });
    EXPECT_EQ(HitsAt({360, 640}), (Names{"NestedImage", "PopupButton", "Popup", "Behind"}));

    group->blocksRaycasts = false;
    // No frame runs in between: the hit test reads the group's flag as it stands at the moment of
    // the press.
    EXPECT_EQ(HitsAt({360, 640}), (Names{"Behind"}));
    h.Frames(1);
    EXPECT_EQ(Drawn(), (Names{"Behind", "Popup", "PopupButton", "NestedImage"}));  // still drawn

    // A canvas whose pointer handling is off takes no presses either.
    group->blocksRaycasts = true;
    canvas->pointerEnabled = false;
    // Turning off the root canvas also silences NestedImage, although its own canvas was not
    // touched.
    EXPECT_TRUE(HitsAt({360, 640}).empty());
}

TEST_F(CanvasScene, MasksClipChildrenAndPressesOutsideThem) {
    Build([&](Runtime& rt, Transform& root) {
        Image& view = Box(rt, "View", root, {0, 0}, {200, 100});  // screen x 260..460, y 590..690
        view.gameObject().AddComponent<RectMask2D>();
        // Spans x 60 to 660 and y 610 to 670, reaching out of the view on both sides.
        Image& strip = Box(rt, "Strip", view.transform(), {0, 0}, {600, 60});
        Image& inner = Box(rt, "InnerView", strip.transform(), {150, 0}, {200, 200});  // x 410..610
        inner.gameObject().AddComponent<RectMask2D>();
        Box(rt, "Card", inner.transform(), {-75, 0}, {100, 100});  // x 385..485
        auto& label = rt.CreateObjectWith<RectTransform>("Label", &inner.transform());
        label.AddComponent<Text>("Card");
        Box(rt, "Outside", root, {0, 300});
    });
    DrawQuad view = QuadOf("View");
    // Checks the image on the masked object itself, as opposed to its children.
    EXPECT_FALSE(view.clip.enabled);  // the mask does not clip its own image
    DrawQuad strip = QuadOf("Strip");
    ASSERT_TRUE(strip.clip.enabled);
    EXPECT_NEAR(strip.clip.x, 260, 1e-3f);
    EXPECT_NEAR(strip.clip.y, 590, 1e-3f);
    EXPECT_NEAR(strip.clip.width, 200, 1e-3f);
    EXPECT_NEAR(strip.clip.height, 100, 1e-3f);
    // Nested masks intersect.
    DrawQuad card = QuadOf("Card");
    ASSERT_TRUE(card.clip.enabled);
    // The view allows x 260 to 460 and the inner view 410 to 610, so 410 to 460 remains, 50 wide.
    // In height the inner view is the larger, and the view's 590 to 690 stands.
    EXPECT_NEAR(card.clip.x, 410, 1e-3f);
    EXPECT_NEAR(card.clip.width, 50, 1e-3f);
    EXPECT_NEAR(card.clip.y, 590, 1e-3f);
    EXPECT_NEAR(card.clip.height, 100, 1e-3f);
    ASSERT_EQ(rs.lastDrawList().texts.size(), 1u);
    // Texts get the same intersected clip as images.
    EXPECT_NEAR(rs.lastDrawList().texts[0].clip.width, 50, 1e-3f);
    EXPECT_FALSE(QuadOf("Outside").clip.enabled);

    // x = 430 is inside both masks, and within the card, which spans 385 to 485.
    EXPECT_EQ(HitsAt({430, 640}), (Names{"Card", "InnerView", "Strip", "View"}));
    // The strip and the card reach out of the view: there they take no presses.
    EXPECT_EQ(HitsAt({500, 640}), Names{});
    // The strip reaches this point, but the view starts at 260.
    EXPECT_EQ(HitsAt({240, 640}), Names{});
}

TEST_F(CanvasScene, ImagesAndTextsOnScreen) {
    auto picture =
        Picture::FromSvg("<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100'/>", "Wide");
    auto sheet = std::make_shared<Sprite>();
    sheet->picture = picture;
    // The picture is 200 x 100, so u runs from 50/200 = 0.25 to 150/200 = 0.75 and v ends at
    // 50/100 = 0.5, counted from the top.
    sheet->rect = {50, 0, 100, 50};  // the middle half of the top row
    Build([&](Runtime& rt, Transform& root) {
        Image& wide = Box(rt, "Wide", root, {0, 0}, {100, 100});
        wide.sprite = Sprite::Whole(picture);
        wide.preserveAspect = true;
        wide.rectTransform()->SetPivot({0.5f, 0});  // the spare height goes above
        Image& part = Box(rt, "Part", root, {200, 0}, {100, 50});
        part.sprite = sheet;
        auto& label = rt.CreateObjectWith<RectTransform>("Label", &root);
        auto& lt = static_cast<RectTransform&>(label.transform());
        lt.SetSizeDelta({300, 80});
        lt.SetAnchoredPosition({0, -300});
        Text& text = label.AddComponent<Text>("Open wide");
        text.fontSize = 40;
        text.alignment = TextAlign::Left;
        text.bold = true;
    });
    DrawQuad wide = QuadOf("Wide");
    EXPECT_EQ(wide.picture, picture.get());
    // The pivot at the bottom edge sits on the canvas centre, so the box starts at y = 640 and the
    // drawn picture keeps to its lower half.
    EXPECT_NEAR(wide.corners[0].y, 640, 1e-3f);
    EXPECT_NEAR(wide.corners[2].y, 690, 1e-3f);  // 100 x 50 keeps the picture's 2 : 1
    EXPECT_NEAR(wide.corners[2].x - wide.corners[0].x, 100, 1e-3f);
    DrawQuad part = QuadOf("Part");
    EXPECT_NEAR(part.uvMin.x, 0.25f, 1e-6f);
    EXPECT_NEAR(part.uvMax.x, 0.75f, 1e-6f);
    EXPECT_NEAR(part.uvMax.y, 0.5f, 1e-6f);

    ASSERT_EQ(rs.lastDrawList().texts.size(), 1u);
    const DrawText& t = rs.lastDrawList().texts[0];
    EXPECT_EQ(t.text, "Open wide");
    // The origin is the lower-left corner of the 300 x 80 box centred at (360, 340); the two axes
    // span its full width and height.
    EXPECT_NEAR(t.origin.x, 360 - 150, 1e-3f);
    EXPECT_NEAR(t.origin.y, 640 - 300 - 40, 1e-3f);
    EXPECT_NEAR(t.xAxis.x, 300, 1e-3f);
    EXPECT_NEAR(t.yAxis.y, 80, 1e-3f);
    EXPECT_NEAR(t.fontSize, 40, 1e-3f);
    EXPECT_EQ(t.align, TextAlign::Left);
    EXPECT_TRUE(t.bold);

    rs.screen().SetResolution(1080, 1920);
    h.Frames(1);
    // At 1920 high the scale is 1.5, and 40 * 1.5 = 60: the font size in the draw list is in
    // screen pixels.
    EXPECT_NEAR(rs.lastDrawList().texts[0].fontSize, 60, 1e-3f);
}

// What a scene just loaded may draw reaches the backend before its first frame, at the size it is drawn:
// hidden panels and pictures waiting off screen too, a picture scaled to nothing not yet.
TEST_F(CanvasScene, ALoadedScenesPicturesReachTheBackendAtTheirSizesHiddenOnesIncluded) {
    // Records what it is handed. `prepared` is overwritten by a further call, so the check that
    // `scenes` is 1 also shows that the list is complete.
    struct Preparing : HeadlessBackend {
        std::vector<PictureSize> prepared;
        int scenes = 0;
        void PreparePictures(const std::vector<PictureSize>& pictures) override {
            prepared = pictures;
            ++scenes;
        }
    } backend;
    // Set before Build, because the pictures are handed over while the scene loads.
    rs.SetBackend(&backend);
    auto picture = [](const char* name) {
        return Sprite::Whole(
            Picture::FromSvg("<svg xmlns='http://www.w3.org/2000/svg' width='50' height='50'/>", name));
    };
    Build([&](Runtime& rt, Transform& root) {
        Box(rt, "Shown", root).sprite = picture("shown");
        GameObject& panel = rt.CreateObjectWith<RectTransform>("Panel", &root);
        // An inactive parent makes its children hidden; they are still listed, with active set to
        // false.
        panel.SetActive(false);
        Box(rt, "Hidden", panel.transform(), {0, 0}, {200, 100}).sprite = picture("hidden");
        // Its centre is at y = 640 + 1400 = 2040, above the 1280-pixel screen, yet it counts as
        // active.
        Box(rt, "Above", root, {0, 1400}).sprite = picture("above");
        Image& popped = Box(rt, "Popped", root);
        popped.sprite = picture("popped");
        popped.transform().SetLocalScale({0, 0, 1});
        // A sprite in the world, outside any canvas. The 64 pixels expected for it are half a
        // world unit, at 128 pixels per unit on this screen.
        rt.CreateObject("Card").AddComponent<SpriteRenderer>(picture("card"));
    });
    EXPECT_EQ(backend.scenes, 1);
    std::map<std::string, PictureSize> byName;
    for (const PictureSize& p : backend.prepared) byName[p.picture->name()] = p;
    // At scale 0 there is no size to make it for.
    EXPECT_EQ(byName.count("popped"), 0u);
    struct Want {
        const char* name;
        float width, height;
        bool active;
    };
    for (Want want : {Want{"shown", 100, 100, true}, Want{"hidden", 200, 100, false},
                      Want{"above", 100, 100, true}, Want{"card", 64, 64, true}}) {
        SCOPED_TRACE(want.name);
        // Stops before the lookups below, where operator[] would quietly add an empty entry for a
        // missing name.
        ASSERT_EQ(byName.count(want.name), 1u);
        EXPECT_NEAR(byName[want.name].width, want.width, 0.01);
        EXPECT_NEAR(byName[want.name].height, want.height, 0.01);
        EXPECT_EQ(byName[want.name].active, want.active);
    }
}

}  // namespace
}  // namespace tt
