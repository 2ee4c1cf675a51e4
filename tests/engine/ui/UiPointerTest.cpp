#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiSystem.h"
#include "support/Harness.h"

namespace tt {
namespace {

// The interface under a scripted pointer: a full-screen button behind a popup that holds a scroll
// view of two cards (each a button) in the middle of the screen.
class UiPointer : public ::testing::Test {
  protected:
    test::Harness h;
    // The interface system first on purpose: it joins the input system added after it.
    UiSystem& ui = h.runtime.AddSystem<UiSystem>();
    InputSystem& input = h.runtime.AddSystem<InputSystem>();
    RenderSystem& rs = h.runtime.AddSystem<RenderSystem>();
    ScriptedPointer pointer{input};
    std::vector<std::string> clicks;
    CanvasGroup* popupGroup = nullptr;
    RectTransform* content = nullptr;

    static RectTransform& Rect(Runtime& rt, const std::string& name, Transform& parent, glm::vec2 size) {
        auto& t = static_cast<RectTransform&>(rt.CreateObjectWith<RectTransform>(name, &parent).transform());
        t.SetSizeDelta(size);
        return t;
    }
    Button& ClickLogged(GameObject& o) {
        o.AddComponent<Image>();
        auto& b = o.AddComponent<Button>();
        b.AddListener([this, name = o.name()] { clicks.push_back(name); });
        return b;
    }

    void SetUp() override {
        h.Scene("S", [&](Runtime& rt) {
            GameObject& canvas = rt.CreateObjectWith<RectTransform>("Canvas");
            canvas.AddComponent<Canvas>();
            ClickLogged(Rect(rt, "Behind", canvas.transform(), {720, 1280}).gameObject());
            RectTransform& popup = Rect(rt, "Popup", canvas.transform(), {400, 400});
            popup.gameObject().AddComponent<Image>();
            popupGroup = &popup.gameObject().AddComponent<CanvasGroup>();
            RectTransform& view = Rect(rt, "View", popup, {200, 200});
            view.gameObject().AddComponent<Image>();
            view.gameObject().AddComponent<RectMask2D>();
            content = &Rect(rt, "Content", view, {400, 200});
            content->SetAnchoredPosition({100, 0});  // the first card in view
            ClickLogged(Rect(rt, "Card0", *content, {200, 200}).gameObject())
                .transform()
                .SetLocalPosition({-100, 0, 0});
            ClickLogged(Rect(rt, "Card1", *content, {200, 200}).gameObject())
                .transform()
                .SetLocalPosition({100, 0, 0});
            auto& scroll = view.gameObject().AddComponent<ScrollRect>();
            scroll.axis = ScrollRect::Axis::Horizontal;
            scroll.content = content;
        });
        h.Frames(1);
    }
    void Play() { h.Frames(pointer.queuedFrames() + 1); }
};

TEST_F(UiPointer, TapsReachTheTopmostButtonUnlessAFadeGroupLetsThemThrough) {
    pointer.Tap({360, 640});
    pointer.Tap({100, 100});
    Play();
    EXPECT_EQ(clicks, (std::vector<std::string>{"Card0", "Behind"}));

    // Presses on the popup's plain image stop there.
    clicks.clear();
    pointer.Tap({360, 800});
    Play();
    EXPECT_TRUE(clicks.empty());

    popupGroup->blocksRaycasts = false;
    pointer.Tap({360, 640});
    Play();
    EXPECT_EQ(clicks, (std::vector<std::string>{"Behind"}));

    // Interaction off: the press still lands on the card, which does nothing.
    clicks.clear();
    popupGroup->blocksRaycasts = true;
    popupGroup->interactable = false;
    pointer.Tap({360, 640});
    Play();
    EXPECT_TRUE(clicks.empty());
}

TEST_F(UiPointer, DraggingACardScrollsTheListWithoutClickingIt) {
    pointer.Drag({400, 640}, {250, 640}, 6);
    Play();
    EXPECT_TRUE(clicks.empty());
    EXPECT_LT(content->anchoredPosition().x, 100 - 100);
    // Let go, it settles inside the ends; the second card is the one under the pointer now.
    h.Seconds(2);
    EXPECT_NEAR(content->anchoredPosition().x, -100, 1e-2f);
    pointer.Tap({360, 640});
    Play();
    EXPECT_EQ(clicks, (std::vector<std::string>{"Card1"}));
}

}  // namespace
}  // namespace tt
