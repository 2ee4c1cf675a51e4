/*
 * Plays the promotion panels inside loaded scenes: the tests tap menu objects, answer or close the
 * grown-up check, then look at which objects are active, which links were recorded and what was
 * saved. One test follows links from tap to opening, from the small panel and from the list of
 * apps. The other follows the hiding switch through a new start and further scene loads.
 */
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/menus/MenuWorld.h"
#include "game/promo/MoreAppsPage.h"
#include "game/state/PreferenceKeys.h"

namespace tt {
namespace {

class PromoScenesTest : public test::MenuWorld {
  protected:
    ParentalGate& Gate() { return *rt().GetSystem<ParentalGate>(); }
    // The correct slot is asked for again at each step, since it belongs to the question then on
    // show. A failed ASSERT leaves only this helper, not the test that called it.
    void AnswerGate() {
        for (int i = 0; i < ParentalGate::StepCount; ++i) {
            GameObject* answer = Gate().AnswerButton(Gate().correctSlot());
            ASSERT_TRUE(answer) << "no grown-up check on show";
            Tap(*answer);
        }
    }
    GameObject& Menu(const std::string& name) { return Get("Canvas/HomeMenu/AnimationHolder/" + name); }
    // Read from the page's controller, so the count can be checked before the list popup is
    // opened.
    int Rows() { return Get("Canvas/MoreAppsPage").GetComponent<MoreAppsScrollController>()->ItemCount(); }
};

// Offline and without a descriptor address, the panels show the apps built into the game; each link
// waits for the grown-up's answers and names only the app.
TEST_F(PromoScenesTest, TheMainMenuShowsOurAppsAndEveryLinkAsksTheGrownUpFirst) {
    StartIn("MainScene");
    Seconds(1.5);
    GameObject& small = Menu("NativeAdsPanel");
    EXPECT_TRUE(small.activeInHierarchy());
    EXPECT_EQ(
        small.transform().Find("PromoImage")->gameObject().GetComponent<Image>()->sprite->picture->name(),
        "promo_app_bubblebath");

    Tap(small.transform().Find("PromoImage")->gameObject());
    ASSERT_TRUE(Gate().showing());
    // The tap leaves the address waiting in the gate. After the answers the record must hold
    // exactly this one link, so a second opening would fail too.
    EXPECT_EQ(Gate().pendingLink(), "market://details?id=com.toothtown.bubblebath");
    AnswerGate();
    EXPECT_EQ(links.opened, std::vector<std::string>{"market://details?id=com.toothtown.bubblebath"});

    ASSERT_TRUE(Menu("MoreGamesHolder/MoreGamesButton").activeInHierarchy());
    EXPECT_EQ(Rows(), 4) << "the four apps built in, without ourselves";
    Tap(Menu("MoreGamesHolder/MoreGamesButton"));
    Seconds(MenuManager::PopupOpeningSeconds);
    GameObject& list = Get("Canvas/PopUps/PopUpMoreApps");
    ASSERT_TRUE(list.activeInHierarchy());
    Transform& rows = *list.transform().Find("AnimationHolder/Body/ScrollView/Content");
    ASSERT_EQ(rows.childCount(), 4);
    EXPECT_EQ(rows.GetChild(1)->Find("AppName")->gameObject().GetComponent<Text>()->text, "Puppy Vet");
    // Without this the market link from the first tap would still be in the record and the
    // comparison below would fail.
    links.opened.clear();
    Tap(rows.GetChild(1)->Find("GetButton")->gameObject());
    ASSERT_TRUE(Gate().showing());
    EXPECT_TRUE(links.opened.empty());
    AnswerGate();
    EXPECT_EQ(links.opened, std::vector<std::string>{
                                "https://play.google.com/store/apps/details?id=com.toothtown.puppyvet"});
    EXPECT_FALSE(h->log.Contains(LogLevel::Error, "")) << h->Log();
}

TEST_F(PromoScenesTest, TheParentsSwitchHidesEveryPromotionPanelInThisAndLaterScenes) {
    StartIn("MainScene");
    Seconds(1.5);
    Tap(Menu("PromoSwitch"));
    ASSERT_TRUE(Gate().showing());
    Tap(*Gate().CloseButton());
    EXPECT_TRUE(Menu("NativeAdsPanel").activeSelf()) << "closing the check changes nothing";

    Tap(Menu("PromoSwitch"));
    AnswerGate();
    EXPECT_FALSE(Menu("NativeAdsPanel").activeSelf());
    EXPECT_FALSE(Menu("MoreGamesHolder/MoreGamesButton").activeSelf());
    EXPECT_EQ(OnDisk().GetInt(prefkeys::PromotionsOff), 1);

    // A later start: the menu comes without them, and so does the pause panel.
    StartIn("MainScene");
    Seconds(1.5);
    EXPECT_FALSE(Menu("NativeAdsPanel").activeSelf());
    // The holder itself stays on; only the button inside it is switched off.
    EXPECT_TRUE(Menu("MoreGamesHolder").activeSelf());
    EXPECT_FALSE(Menu("MoreGamesHolder/MoreGamesButton").activeSelf());
    EXPECT_TRUE(Menu("PromoSwitch").activeInHierarchy()) << "the grown-up can switch them on again";
    rt().LoadSceneNow("Level");
    Frames(1);
    GameObject* caller = rt().Find("RewardedVideoCaller");
    ASSERT_TRUE(caller);
    Transform* large = caller->transform().Find("PausePanel/SelfCrossPromoCanvas/SelfCrossPromoPanel");
    ASSERT_TRUE(large);
    // Checks the panel's own flag, so the result doesn't hang on whether the pause panel around it
    // is open.
    EXPECT_FALSE(large->gameObject().activeSelf());

    rt().LoadSceneNow("MainScene");
    Seconds(1.5);
    // The same tap and answers now bring the panels back, and the checks ask for
    // activeInHierarchy, so their parents must be on as well.
    Tap(Menu("PromoSwitch"));
    AnswerGate();
    EXPECT_TRUE(Menu("NativeAdsPanel").activeInHierarchy());
    EXPECT_TRUE(Menu("MoreGamesHolder/MoreGamesButton").activeInHierarchy());
}

}  // namespace
}  // namespace tt
