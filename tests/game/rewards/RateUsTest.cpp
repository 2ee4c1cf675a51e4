/*
 * Follows the rate panel across menu starts, counted by reloading the menu within one run. It
 * covers the panel's rhythm, the store button that ends it and the later button that only closes
 * it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "MenuRun.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "game/menus/MainMenuButton.h"
#include "game/state/PreferenceKeys.h"

namespace tt {
namespace {

constexpr const char* Panel = "RateUsPanel";
constexpr const char* StoreLink = "market://details?id=com.toothtown.dentist";

class RateUsRun : public test::MenuRun {
  protected:
    bool PanelShowing() const { return At(Panel).activeInHierarchy(); }
    // Looks at whether the button component is enabled; the object itself may stay visible behind
    // the panel.
    bool PlayTakesPresses() const {
        return At("HomeMenu/AnimationHolder/PlayButton").GetComponent<Button>()->enabled();
    }
};

TEST_F(RateUsRun, ShowsOnTheThirdMenuStartAndEverySecondOneAfter) {
    Start();
    // The first entry is the start itself and the six reloads follow, so the panel is expected on
    // menu starts 3, 5 and 7.
    std::vector<bool> shown{PanelShowing()};
    for (int i = 0; i < 6; ++i) {
        ReloadMenu();
        shown.push_back(PanelShowing());
    }
    EXPECT_EQ(shown, (std::vector<bool>{false, false, true, false, true, false, true}));
}

TEST_F(RateUsRun, ItsStoreButtonOpensOurStorePageAndEndsThePanelForGood) {
    Start();
    ReloadMenu();
    ReloadMenu();
    ASSERT_TRUE(PanelShowing());
    h->Seconds(0.5);

    Tap(At(std::string(Panel) + "/AnimationHolder/Body/RateButton"));
    EXPECT_FALSE(PanelShowing());
    EXPECT_EQ(prefs->GetInt(prefkeys::RateUs), 1);
    ASSERT_TRUE(gate->showing());
    EXPECT_EQ(gate->pendingLink(), StoreLink);

    // Three menu starts have passed, so these are 4 to 7; the panel would otherwise be due on 5
    // and 7.
    for (int i = 0; i < 4; ++i) {
        ReloadMenu();
        EXPECT_FALSE(PanelShowing()) << "menu start " << i + 4;
    }
    // The answer outlives the run.
    Start();
    for (int i = 0; i < 3; ++i) ReloadMenu();
    EXPECT_FALSE(PanelShowing());
}

TEST_F(RateUsRun, LaterAfterTheBackKeyGivesTheMenuItsButtonsBack) {
    Start();
    // On a first menu start the count alone shows no panel, so here the key is what opens it.
    pointer->Key(Key::Back);
    h->Frames(pointer->queuedFrames() + 1);
    ASSERT_TRUE(PanelShowing());
    ASSERT_FALSE(PlayTakesPresses());
    h->Seconds(0.5);

    Tap(At(std::string(Panel) + "/AnimationHolder/Body/LaterButton"));
    EXPECT_FALSE(PanelShowing());
    EXPECT_TRUE(PlayTakesPresses());
    EXPECT_FALSE(At("MenuPanels").GetComponent<MainMenuButton>()->DialgouOpen);
    EXPECT_EQ(prefs->GetInt(prefkeys::RateUs), 0);
    EXPECT_FALSE(gate->showing());
}

}  // namespace
}  // namespace tt
