/*
 * Checks what the back key does scene by scene: it leaves the patient selection for the main
 * scene, quits or toggles a panel in the main scene, and closes certain popups in the level. A
 * test builds its scene with StartIn, mostly from the setup WithPopups returns, opens a popup
 * through the manager if the case calls for one, presses the key, then reads back the scene, the
 * quit request, the popups or the preferences. Preferences are written before StartIn so that they
 * are in place when the scene starts.
 */
#include "MenuWorld.h"
#include "engine/ui/Button.h"
#include "game/menus/MainMenuButton.h"

namespace tt {
namespace {

class BackKeyTest : public test::MenuWorld {
  protected:
    // The same set of popups serves the selection, the main scene and the level; the menu name
    // varies because quitting depends on it: MainMenu quits, HomeMenu does not.
    static test::MenuSceneSetup WithPopups(std::string menuName = "MainMenu") {
        test::MenuSceneSetup s;
        s.menuName = std::move(menuName);
        s.popups = {"PopUpA",      "PopUpRate",       "PlastersPopup", "ThermometersPopup",
                    "HammerPopup", "MagicPotionPanel"};
        return s;
    }
    GameObject& Popup(const std::string& name) { return Get("Canvas/PopUps/" + name); }
};

TEST_F(BackKeyTest, InThePatientSelectionItGoesStraightHomeWithTheMenuMusic) {
    StartIn("CharacterSelect", {{"CharacterSelect", test::MenuScene(WithPopups())}});
    // Set by hand so that finding it false at the end shows that leaving by the back key clears
    // it.
    GlobalVariables::playLoadingDepart = true;  // it arrived behind the cover
    Manager().ShowPopUpMenu(&Popup("PopUpA"));
    PressBack();
    EXPECT_EQ(Scene(), "CharacterSelect") << "not while a popup is up";

    Manager().ClosePopUpMenu(&Popup("PopUpA"));
    Frames(2);
    // The key and a single frame are driven directly here, because the scene has to change within
    // that one frame.
    pointer->Key(Key::Back);
    Frames(1);
    EXPECT_EQ(Scene(), "MainScene") << "in the frame of the key";
    EXPECT_TRUE(Muted("Music"));
    EXPECT_FALSE(Muted("MainSound"));
    EXPECT_FALSE(GlobalVariables::playLoadingDepart);
    EXPECT_FALSE(Blocking(Get("Canvas/LoadingHolder")));
    EXPECT_EQ(CoverState(Get("Canvas/LoadingHolder")), "LoadingAway");
}

TEST_F(BackKeyTest, InTheMainSceneItQuitsOnlyFromTheMainMenuWithNoPopupUp) {
    struct Case {
        const char* menu;
        bool popupUp;
        bool quits;
    };
    for (Case c :
         {Case{"MainMenu", false, true}, Case{"MainMenu", true, false}, Case{"HomeMenu", false, false}}) {
        SCOPED_TRACE(std::string(c.menu) + (c.popupUp ? " with a popup" : ""));
        // The first case ends with a quit requested, so the later ones rely on StartIn giving them
        // a runtime without that request.
        StartIn("MainScene", {{"MainScene", test::MenuScene(WithPopups(c.menu))}});
        if (c.popupUp) Manager().ShowPopUpMenu(&Popup("PopUpA"));
        PressBack();
        EXPECT_EQ(rt().quitRequested(), c.quits);
    }
}

TEST_F(BackKeyTest, TheRatingPromptAtStartDoesNotCountAsAnOpenPopup) {
    prefs->SetInt("appStartedNumber", 6);
    StartIn("MainScene", {{"MainScene", test::MenuScene(WithPopups())}});
    // Guards the test's meaning: with no prompt up, the main menu would quit anyway and the last
    // check would prove nothing.
    ASSERT_TRUE(Popup("PopUpRate").activeSelf());
    PressBack();
    EXPECT_TRUE(rt().quitRequested());
}

TEST_F(BackKeyTest, InTheLevelItClosesOnlyTheVariantPopupsOnceTheyAreOpen) {
    struct Case {
        const char* popup;
        double openFor;
        bool closes;
    };
    const Case cases[] = {
        {"PlastersPopup", 1.3, true},     {"ThermometersPopup", 1.3, true},
        {"HammerPopup", 1.3, true},       {"PlastersPopup", 0.5, false},  // still opening
        {"MagicPotionPanel", 1.3, false},                                 // a mini-game waits for its own end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.popup) + " after " + std::to_string(c.openFor));
        StartIn("Level", {{"Level", test::MenuScene(WithPopups())}});
        Manager().ShowPopUpMenu(&Popup(c.popup));
        Seconds(c.openFor);
        PressBack();
        Frames(2);
        // The popup's own state and the manager's flag have to agree, whether the key closed it or
        // was ignored.
        EXPECT_EQ(Popup(c.popup).activeSelf(), !c.closes);
        EXPECT_EQ(Manager().popupOpened, !c.closes);
        EXPECT_EQ(Scene(), "Level");
    }
}

TEST_F(BackKeyTest, InTheMainMenuItOpensTheRateUsOrExitPanelAndClosesItAgain) {
    struct Case {
        int rateUs, escbtn;
        const char* shown;  // nullptr: the first release only resets a panel left open
    };
    for (Case c : {Case{0, 0, "RateUsPanel"}, Case{1, 0, "ExitPanel"}, Case{0, 1, nullptr}}) {
        SCOPED_TRACE(std::string("RateUs ") + std::to_string(c.rateUs) + " escbtn " +
                     std::to_string(c.escbtn));
        // Both values are written for each case, since the presses change escbtn and the previous
        // case's RateUs would otherwise carry over.
        prefs->SetInt("RateUs", c.rateUs);
        prefs->SetInt("escbtn", c.escbtn);
        StartIn("MainScene");
        GameObject& exitPanel = Get("Canvas/ExitPanel");
        GameObject& rateUs = Get("Canvas/RateUsPanel");
        Button& play = *Get("Canvas/HomeMenu/AnimationHolder/PlayButton").GetComponent<Button>();

        PressBack();
        EXPECT_FALSE(rt().quitRequested());
        // With a panel to show, escbtn goes 0, 1, 0 over two presses. Starting at 1, the single
        // press above already brings it to 0 and neither panel opens.
        if (c.shown) {
            EXPECT_EQ(exitPanel.activeSelf(), std::string(c.shown) == "ExitPanel");
            EXPECT_EQ(rateUs.activeSelf(), std::string(c.shown) == "RateUsPanel");
            EXPECT_EQ(prefs->GetInt("escbtn"), 1);
            EXPECT_FALSE(play.enabled()) << "the menu's buttons rest while a panel is up";
            PressBack();
        }
        EXPECT_FALSE(exitPanel.activeSelf());
        EXPECT_FALSE(rateUs.activeSelf());
        EXPECT_EQ(prefs->GetInt("escbtn"), 0);
        EXPECT_TRUE(play.enabled());
    }
}

}  // namespace
}  // namespace tt
