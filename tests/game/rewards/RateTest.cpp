/*
 * Runs the real main menu and taps its rating popup with a scripted pointer. A seeded start count
 * brings the popup up, a star press is answered through the lit images, the stored preference and
 * the grown-ups' gate, and the link opener records what finally left the game. Object lookups go
 * to the running menu, so a start has to come before any of them. The link test at the end needs
 * no menu at all.
 */
#include <gtest/gtest.h>

#include <string>

#include "MenuRun.h"
#include "engine/ui/Image.h"
#include "game/menus/Rate.h"
#include "game/state/PreferenceKeys.h"

namespace tt {
namespace {

constexpr const char* Popup = "PopUps/PopUpRate";
constexpr const char* StoreLink = "market://details?id=com.toothtown.dentist";

class RateRun : public test::MenuRun {
  protected:
    // A start on which the menu manager offers the rating popup.
    void StartWithPrompt() {
        // Has to come before Start, which reads the preference file once when it opens its own
        // store.
        Store([](PreferenceStore& p) { p.SetInt(prefkeys::AppStartedNumber, 6); });
        Start();
        h->Seconds(0.5);
    }
    bool PromptShowing() const { return At(Popup).activeSelf(); }
    GameObject& Star(int i) const {
        const std::string n = std::to_string(i);
        return At(std::string(Popup) + "/AnimationHolder/Body/ContentHolder/StarsHolder/StarBG" + n);
    }
    // Counts lit stars and checks that they form an unbroken run from the first. With stars 1 and
    // 3 lit, the count is 1 on reaching star 3 while 2 is expected, so the gap is reported.
    int LitStars() const {
        int lit = 0;
        for (int i = 1; i <= Rate::StarCount; ++i) {
            const std::string n = std::to_string(i);
            if (Star(i).transform().Find("Star" + n)->gameObject().GetComponent<Image>()->enabled()) {
                EXPECT_EQ(lit, i - 1) << "star " << i << " lit after a dark one";
                ++lit;
            }
        }
        return lit;
    }
};

TEST_F(RateRun, EachStarCountLightsItsStarsClosesThePopupAndOnlyHighOnesGoToTheStore) {
    for (int stars = 1; stars <= Rate::StarCount; ++stars) {
        SCOPED_TRACE(stars);
        // The previous round stored its answer, which would keep the prompt away. Its Quit has
        // already run, so no later save brings the file back.
        std::filesystem::remove(folder / "prefs.json");
        StartWithPrompt();
        ASSERT_TRUE(PromptShowing());
        ASSERT_EQ(LitStars(), 0);

        Tap(Star(stars));
        EXPECT_EQ(LitStars(), stars);
        EXPECT_EQ(Rate::alreadyRated, 1);
        EXPECT_EQ(OnDisk().GetInt(prefkeys::AlreadyRated), 1);
        // The store page waits behind the grown-ups' check.
        EXPECT_EQ(gate->showing(), stars >= 4);
        if (stars >= 4) {
            EXPECT_EQ(gate->pendingLink(), StoreLink);
        }

        // Brackets the closing delay: the popup is still up 0.4 s after the tap and gone 0.2 s
        // later.
        h->Seconds(0.4);
        EXPECT_TRUE(PromptShowing());
        h->Seconds(0.2);
        EXPECT_FALSE(PromptShowing());
        EXPECT_TRUE(opener.opened.empty());
        Quit();
    }
}

TEST_F(RateRun, FiveStarsOpenTheStorePageOnceTheGrownUpAnswers) {
    StartWithPrompt();
    Tap(Star(5));
    ASSERT_TRUE(gate->showing());
    // The right slot is asked for again on each pass, because every step poses its own choice.
    for (int step = 0; step < ParentalGate::StepCount; ++step) Tap(*gate->AnswerButton(gate->correctSlot()));
    EXPECT_EQ(opener.opened, std::vector<std::string>{StoreLink});
}

TEST_F(RateRun, OnlyTheFirstStarPressCounts) {
    StartWithPrompt();
    Tap(Star(2));
    // Lands while the popup is still on screen, so it is the first answer that turns this press
    // away.
    Tap(Star(5));
    EXPECT_EQ(LitStars(), 2);
    EXPECT_FALSE(gate->showing());
    h->Seconds(0.6);
    EXPECT_FALSE(PromptShowing());
}

// Whether the start-up prompt comes round again after each way of leaving it.
TEST_F(RateRun, AnyAnswerEndsThePromptForGoodButLaterDoesNot) {
    struct Case {
        const char* what;
        std::function<void()> leave;
        bool returns;
    };
    // Each way of leaving looks up its object when called, since every start builds a new menu.
    const Case cases[] = {
        {"two stars", [this] { Tap(Star(2)); }, false},
        {"five stars", [this] { Tap(Star(5)); }, false},
        // Called by name, as a designer's button or animation event would.
        {"no thanks", [this] { At(Popup).SendMessage("NoThanks"); }, false},
        {"later", [this] { Tap(At(std::string(Popup) + "/AnimationHolder/Body/LaterButton")); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(folder / "prefs.json");
        StartWithPrompt();
        ASSERT_TRUE(PromptShowing());
        c.leave();
        h->Seconds(1.2);
        EXPECT_FALSE(PromptShowing());

        // Six more starts, as the splash would count them.
        for (int start : {6, 12}) {
            // Changes only the count; the answer given above stays in the file and decides the
            // outcome.
            Store([&](PreferenceStore& p) { p.SetInt(prefkeys::AppStartedNumber, start); });
            Start();
            h->Seconds(0.5);
            EXPECT_EQ(PromptShowing(), c.returns) << "start count " << start;
            if (c.returns) {
                At(Popup).SendMessage("HideRateMenu", Ref<GameObject>(At(Popup)));
                h->Seconds(0.1);
            }
        }
        Quit();
    }
}

// The text between the first and second question mark is kept, so "?ref=menu" is dropped; without
// a question mark the result is empty.
TEST(RateLink, TheStoreLinkTakesTheWebLinksFirstQuery) {
    EXPECT_EQ(Rate::StoreLinkFor("https://toothtown.example/details?id=com.toothtown.dentist"),
              "market://details?id=com.toothtown.dentist");
    EXPECT_EQ(Rate::StoreLinkFor("https://toothtown.example/details?id=com.a?ref=menu"),
              "market://details?id=com.a");
    EXPECT_EQ(Rate::StoreLinkFor("https://toothtown.example/details"), "");
}

}  // namespace
}  // namespace tt
