/*
 * Checks the scene-building helpers on small scenes in a bare harness. The popup test flips the
 * animator's flag and reads the resulting scale and dimming, and the button test follows a click
 * to a named operation on another object. Both keep pointers to objects made in the scene builder,
 * which hold while that scene stays loaded.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/kit/SceneKit.h"
#include "support/Harness.h"

namespace tt {
namespace {

// Target for a button's operation. The button knows it only by the text "Take", so the name has to
// be in the call table; -1 tells an operation that never ran from one that received a value.
class Receiver : public Behaviour<Receiver> {
  public:
    int got = -1;
    void Take(int v) { got = v; }
    static void DeclareCalls(CallTable& t) { t.Add("Take", &Receiver::Take); }
};

TEST(SceneKit, PopupOpensAndClosesOnIsOpenWhileTheGameIsFrozen) {
    test::Harness h;
    AnimationSystem::Ensure(h.runtime);
    GameObject* popup = nullptr;
    h.Scene("S", [&](Runtime& rt) {
        GameObject& canvas = kit::Canvas(rt);
        popup = &kit::Popup(canvas.transform(), "PopUpRate", {600, 700});
    });
    ASSERT_FALSE(popup->activeSelf());
    ASSERT_NE(popup->transform().Find("AnimationHolder/Body"), nullptr);
    // With the time scale at zero, scaled time stands still, so the popup can only open and close
    // if its animator runs on unscaled time.
    h.runtime.SetTimeScale(0);
    popup->SetActive(true);
    auto* animator = popup->GetComponent<Animator>();
    animator->SetBool("IsOpen", true);
    h.Frames(40);
    EXPECT_TRUE(animator->IsInState("PopUpRateOpen"));
    Transform* holder = popup->transform().Find("AnimationHolder");
    EXPECT_NEAR(holder->localScale().x, 1.0f, 1e-3);
    auto* dim = popup->transform().Find("Dim")->gameObject().GetComponent<CanvasGroup>();
    EXPECT_NEAR(dim->alpha, 1.0f, 1e-3);
    // Clearing the flag plays the closing state and shrinks the holder to zero.
    animator->SetBool("IsOpen", false);
    h.Frames(30);
    EXPECT_TRUE(animator->IsInState("PopUpRateClose"));
    EXPECT_NEAR(holder->localScale().x, 0.0f, 1e-3);
}

TEST(SceneKit, ButtonsCallTheirOperationAndMissingArtStillDraws) {
    test::Harness h;
    Receiver* r = nullptr;
    GameObject* button = nullptr;
    h.Scene("S", [&](Runtime& rt) {
        GameObject& canvas = kit::Canvas(rt);
        r = &rt.CreateObject("Target").AddComponent<Receiver>();
        button = &kit::MakeButton(canvas.transform(), "Play", "no_such_picture", {0, -200}, {320, 320},
                                  &r->gameObject(), "Take", 7);
    });
    // A missing picture costs a warning and leaves the sprite null, while the button keeps its
    // size, position and operation.
    EXPECT_TRUE(h.log.Contains(LogLevel::Warning, "art/no_such_picture.svg"));
    EXPECT_EQ(button->GetComponent<Image>()->sprite, nullptr);
    auto& rect = kit::Rect(*button);
    EXPECT_FLOAT_EQ(rect.sizeDelta().x, 320);
    EXPECT_FLOAT_EQ(rect.anchoredPosition().y, -200);
    // Calls the click handler directly, so no pointer or input system is needed.
    button->GetComponent<Button>()->OnPointerClick({});
    EXPECT_EQ(r->got, 7);

    // The art a runtime has looked up is its own: the next run looks again, and warns again.
    test::Harness next;
    EXPECT_EQ(kit::Art(next.runtime, "no_such_picture"), nullptr);
    EXPECT_TRUE(next.log.Contains(LogLevel::Warning, "art/no_such_picture.svg"));
}

}  // namespace
}  // namespace tt
