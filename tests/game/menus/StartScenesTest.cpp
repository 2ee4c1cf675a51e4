/*
 * Follows the scenes a player passes before and around the main menu: intro, splash, loading stop,
 * goodbye scene and the menu itself. The tests start in one of them, let time run until the next
 * scene appears, and check what the scene left behind in the screen size, the stored values, the
 * music and the menu's buttons. Values are often set to the opposite of the expected result first,
 * so that a pass shows the scene really changed them.
 */
#include "MenuWorld.h"
#include "engine/render/RenderSystem.h"
#include "game/menus/MainMenuSetup.h"

namespace tt {
namespace {

class StartScenesTest : public test::MenuWorld {};

TEST_F(StartScenesTest, TheIntroPicksAResolutionForLargeScreensAndGoesToTheSplash) {
    struct Case {
        int width, height;
        int toWidth, toHeight;
    };
    // The new height is 1280 and the width depends on the range of width / height: 720 below 0.6,
    // 800 between 0.6 and 0.7, 960 above 0.7. The shape is only roughly kept: 1040 x 1600 is 0.65,
    // but 800 x 1280 is 0.625.
    const Case cases[] = {
        {1080, 1920, 720, 1280},   // aspect 0.5625
        {1040, 1600, 800, 1280},   // 0.65
        {1200, 1600, 960, 1280},   // 0.75
        {800, 1280, 800, 1280},    // not wide enough for any rule
        {1080, 1800, 1080, 1800},  // exactly 0.6: the bounds are strict
        {1400, 2000, 1400, 2000},  // exactly 0.7
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // Each case boots afresh, and the screen size is set before the intro loads, since the
        // intro is what replaces it.
        Boot();
        systems.render->screen().SetResolution(c.width, c.height);
        rt().LoadSceneNow("Intro");
        EXPECT_LT(SecondsUntilScene("Splash", 2), 1.0) << "the intro takes under a second";
        EXPECT_EQ(systems.render->screen().width, c.toWidth);
        EXPECT_EQ(systems.render->screen().height, c.toHeight);
    }
}

TEST_F(StartScenesTest, TheSplashCountsTheStartSwitchesSoundOnAndShowsForASecond) {
    prefs->SetInt("sounds", 0);
    prefs->SetInt("appStartedNumber", 2);
    StartGame();
    SecondsUntilScene("Splash", 2);
    Frames(1);
    EXPECT_EQ(prefs->GetInt("sounds"), 1);
    EXPECT_EQ(prefs->GetInt("appStartedNumber"), 3);
    // Twenty waits of 0.05 s make 1.0 s at least. At 60 frames a second a wait is 3 frames, or 4
    // when it runs one over, and 20 times 4/60 is about 1.33 s, still under the upper limit.
    const double shown = SecondsUntilScene("MainScene", 3);
    EXPECT_GE(shown, 1.0);
    EXPECT_LE(shown, 1.4) << "twenty small steps of a twentieth of a second";
}

TEST_F(StartScenesTest, TheLoadingStopSwitchesSoundOnAndGoesToTheMainMenuAfterItsTime) {
    prefs->SetInt("sounds", 0);
    StartIn("Loading");
    EXPECT_EQ(prefs->GetInt("sounds"), 1);
    // The scene lasts one second, with two frames of tolerance.
    EXPECT_NEAR(SecondsUntilScene("MainScene", 3), 1.0, 2.0 / 60);
}

TEST_F(StartScenesTest, TheGoodbyeSceneGoesHomeDirectlyWithTheMenuMusic) {
    StartIn("Scene1");
    // Both tracks are set the wrong way round for the menu, so the checks below see the scene
    // change swap them.
    MenuManager::SetMusicMuted(rt(), "Music", false);
    MenuManager::SetMusicMuted(rt(), "MainSound", true);
    SecondsUntilScene("MainScene", 3);
    EXPECT_EQ(Scene(), "MainScene");
    EXPECT_TRUE(Muted("Music"));
    EXPECT_FALSE(Muted("MainSound"));
    EXPECT_FALSE(Blocking(Get("Canvas/LoadingHolder")));
}

TEST_F(StartScenesTest, StartedInTheGoodbyeSceneItArrivesAtTheMainMenuWithItsMusic) {
    StartAt("Scene1");  // past the splash, with the sound on as every start has it
    SecondsUntilScene("MainScene", 3);
    ASSERT_EQ(Scene(), "MainScene");
    Frames(1);
    EXPECT_FALSE(h->log.Contains(LogLevel::Error, "")) << h->Log();
    EXPECT_EQ(rt().FindObjectsOfType<SoundManager>().size(), 1u);
    EXPECT_TRUE(Muted("Music"));
    EXPECT_FALSE(Muted("MainSound"));
    EXPECT_TRUE(Get("MainSound").GetComponent<AudioSource>()->isPlaying());
    EXPECT_FLOAT_EQ(MasterVolume(), 1);
}

TEST_F(StartScenesTest, TheMainMenuPlacesItsSoundButtonStartsTheDentistAndBringsTwoButtonsInLate) {
    StartIn("MainScene");
    auto& sound = kit::Rect(Get("Canvas/HomeMenu/AnimationHolder/SoundButton"));
    EXPECT_FLOAT_EQ(sound.anchoredPosition().y, MainMenuSetup::SoundButtonY);
    EXPECT_FLOAT_EQ(sound.anchoredPosition().x, -90);
    Frames(1);
    // The animator sits on the character's first child, not on the named object.
    auto* dentist = Get("CharacterDentist2").transform().GetChild(0)->gameObject().GetComponent<Animator>();
    EXPECT_EQ(dentist->GetCurrentStateName(), "CharacterDNormalIdle");

    GameObject& rate = Get("Canvas/HomeMenu/AnimationHolder/RateButton");
    GameObject& more = Get("Canvas/HomeMenu/AnimationHolder/MoreGamesHolder");
    EXPECT_FALSE(rate.activeSelf());
    EXPECT_FALSE(more.activeSelf());
    EXPECT_TRUE(Get("Canvas/HomeMenu/AnimationHolder/PlayButton").activeSelf());
    // The two buttons are hidden at first, while the play button shows from the start; half a
    // second is enough for both to appear.
    Seconds(0.5);
    EXPECT_TRUE(rate.activeSelf());
    EXPECT_TRUE(more.activeSelf());
}

}  // namespace
}  // namespace tt
