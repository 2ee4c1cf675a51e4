/*
 * Opens and closes popups through the menu manager in a one-scene level and checks which popup is
 * on screen and what state the manager reports. The tests call the manager directly, let game time
 * pass in seconds or frames, then read the manager's two flags next to the popup's own active and
 * open state. The manager goes from closed to opening to open, and a request to show a popup takes
 * effect only when it is closed, so the order of calls and the waits between them decide the
 * outcome.
 */
#include <functional>

#include "MenuWorld.h"
#include "engine/ui/Text.h"
#include "game/menus/Menu.h"

namespace tt {
namespace {

class PopupTest : public test::MenuWorld {
  protected:
    void SetUp() override {
        // PopUpMessage is not listed here, although the message test finds it under the same
        // parent as these three.
        test::MenuSceneSetup setup;
        setup.popups = {"PopUpA", "PopUpB", "NailPanelTooth"};
        StartIn("Level", {{"Level", test::MenuScene(setup)}});
    }
    GameObject& Popup(const std::string& name) { return Get("Canvas/PopUps/" + name); }
    bool IsOpen(GameObject& popup) { return popup.GetComponent<Menu>()->IsOpen(); }
    // Reads the manager's state as one pair: (true, false) while a popup is opening, (true, true)
    // once it is open and (false, false) when closed.
    std::pair<bool, bool> Flags() { return {Manager().popupOpened, Manager().popupFullyOpened}; }
};

TEST_F(PopupTest, OnePopupAtATimeFromOpeningToOpenAndBackToClosed) {
    MenuManager& m = Manager();
    GameObject& a = Popup("PopUpA");
    GameObject& b = Popup("PopUpB");
    GameObject& breath = Get("BreathParticle");

    m.ShowPopUpMenu(&a);
    EXPECT_TRUE(a.activeSelf());
    EXPECT_TRUE(IsOpen(a));
    EXPECT_EQ(Flags(), std::make_pair(true, false));
    EXPECT_FALSE(breath.activeSelf()) << "the level's breathing particle hides while a popup is up";

    m.ShowPopUpMenu(&b);  // Opening: ignored
    EXPECT_FALSE(b.activeSelf());
    EXPECT_EQ(m.currentPopUpMenu.get(), a.GetComponent<Menu>());

    // Opening takes 1.2 s. At 1.1 s the second flag is still off, and the next 0.15 s brings the
    // total to 1.25 s, just past the change.
    Seconds(1.1);
    EXPECT_EQ(Flags(), std::make_pair(true, false));
    Seconds(0.15);
    EXPECT_EQ(Flags(), std::make_pair(true, true));
    m.ShowPopUpMenu(&b);  // Open: ignored
    EXPECT_FALSE(b.activeSelf());

    m.ClosePopUpMenu(&a);
    EXPECT_FALSE(IsOpen(a));
    // The popup's own menu reports closed within the call, but the flags and the hiding are given
    // two frames to follow.
    Frames(2);
    EXPECT_EQ(Flags(), std::make_pair(false, false));
    EXPECT_FALSE(a.activeSelf());
    EXPECT_TRUE(breath.activeSelf());

    // The same request was ignored twice above; it works now because the manager is back in the
    // closed state.
    m.ShowPopUpMenu(&b);
    EXPECT_TRUE(b.activeSelf());
    EXPECT_TRUE(IsOpen(b));
}

TEST_F(PopupTest, TheNailPanelStaysOnScreenAFifthOfASecondWhileItCloses) {
    struct Case {
        const char* popup;
        bool onScreenAfterTenthOfASecond;
    };
    for (Case c : {Case{"NailPanelTooth", true}, Case{"PopUpA", false}}) {
        SCOPED_TRACE(c.popup);
        GameObject& popup = Popup(c.popup);
        Manager().ShowPopUpMenu(&popup);
        // Longer than the 1.2 s opening, so closing starts from a fully open popup.
        Seconds(1.3);
        Manager().ClosePopUpMenu(&popup);
        Seconds(0.1);
        EXPECT_EQ(popup.activeSelf(), c.onScreenAfterTenthOfASecond);
        EXPECT_EQ(Manager().popupOpened, c.onScreenAfterTenthOfASecond);
        // Together with the 0.1 s before, this is 0.22 s after the close, just past the panel's
        // fifth of a second. The next case uses the same scene and needs the manager closed again.
        Seconds(0.12);
        EXPECT_FALSE(popup.activeSelf());
        EXPECT_EQ(Flags(), std::make_pair(false, false));
    }
}

TEST_F(PopupTest, ClosingAnyPopupReturnsToClosedAndAStaleWaitCountsForTheNextPopup) {
    MenuManager& m = Manager();
    GameObject& a = Popup("PopUpA");
    GameObject& b = Popup("PopUpB");
    m.ShowPopUpMenu(&a);
    Seconds(1.3);
    // B was never opened; closing it still hides it and clears the state under A.
    m.ClosePopUpMenu(&b);
    Frames(2);
    EXPECT_EQ(Flags(), std::make_pair(false, false));
    EXPECT_FALSE(b.activeSelf());
    // Only the manager's state was cleared: A is still on screen and needs its own close below
    // before the second half can start.
    EXPECT_TRUE(a.activeSelf());

    m.ClosePopUpMenu(&a);
    Frames(2);
    m.ShowPopUpMenu(&a);
    Seconds(0.5);
    m.ClosePopUpMenu(&a);
    // Gives A's closing time to finish; otherwise the request for B would be ignored.
    Seconds(0.1);
    m.ShowPopUpMenu(&b);
    // A's wait ends 1.2 s after A opened, and B is the popup open then.
    Seconds(0.65);
    // A opened at 0 s, closed at 0.5 s, and B opened at 0.6 s. This check is at 1.25 s, so B
    // counts as fully open after only 0.65 s, because A's wait was not cancelled by its close.
    EXPECT_EQ(Flags(), std::make_pair(true, true));
}

TEST_F(PopupTest, MessagePopupFillsItsTextsAndOpensAsTheOperationSays) {
    struct Case {
        const char* operation;
        std::function<void(MenuManager&)> call;
        // The first two say which text the call replaces, the last whether the popup appears. The
        // title-only calls change the header and leave the popup closed.
        bool title, message, opens;
    };
    const Case cases[] = {
        {"ShowPopUpMessage", [](MenuManager& m) { m.ShowPopUpMessage("T", "M"); }, true, true, true},
        {"ShowPopUpMessageTitleText", [](MenuManager& m) { m.ShowPopUpMessageTitleText("T"); }, true, false,
         false},
        {"ShowPopUpMessageCustomMessageText",
         [](MenuManager& m) { m.ShowPopUpMessageCustomMessageText("M"); }, false, true, true},
        {"ShowPopUpDialog", [](MenuManager& m) { m.ShowPopUpDialog("T", "M"); }, true, true, true},
        {"ShowPopUpDialogTitleText", [](MenuManager& m) { m.ShowPopUpDialogTitleText("T"); }, true, false,
         false},
        {"ShowPopUpDialogCustomMessageText", [](MenuManager& m) { m.ShowPopUpDialogCustomMessageText("M"); },
         false, true, true},
    };
    const std::string body = "Canvas/PopUps/PopUpMessage/AnimationHolder/Body/";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        Text& title = *Get(body + "HeaderHolder/TextHeader").GetComponent<Text>();
        Text& message = *Get(body + "ContentHolder/TextBG/TextMessage").GetComponent<Text>();
        // Both texts are reset for each case, so a "T" or "M" left by the case before cannot pass
        // for a fresh one.
        title.text = "Title";
        message.text = "Message";
        c.call(Manager());
        EXPECT_EQ(title.text, c.title ? "T" : "Title");
        EXPECT_EQ(message.text, c.message ? "M" : "Message");
        GameObject& popup = Popup("PopUpMessage");
        EXPECT_EQ(popup.activeSelf(), c.opens);
        EXPECT_EQ(Manager().popupOpened, c.opens);
        // Runs for the title-only cases too, where nothing was opened; closing then does no harm
        // and each case starts from the closed state.
        Manager().ClosePopUpMenu(&popup);
        Frames(2);
    }

    // With another popup up, the texts change but the message stays closed.
    Manager().ShowPopUpMenu(&Popup("PopUpA"));
    Manager().ShowPopUpMessage("Later", "Not now");
    EXPECT_FALSE(Popup("PopUpMessage").activeSelf());
    EXPECT_EQ(Manager().currentPopUpMenu.get(), Popup("PopUpA").GetComponent<Menu>());
}

}  // namespace
}  // namespace tt
