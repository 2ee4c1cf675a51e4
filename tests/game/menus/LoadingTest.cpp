/*
 * Checks a change of scene from both sides of the cover: it arrives over the scene being left, the
 * load follows about two seconds later, and in the next scene it departs and gives touches back. A
 * test calls StartIn, which boots a fresh runtime, then asks the manager for a change and steps
 * frames until the scene name differs. Static flags in GlobalVariables carry state from one scene
 * to the next; tests set them after StartIn, because Boot resets them.
 */
#include "MenuWorld.h"

namespace tt {
namespace {

// The menu scenes replaced by small menu-manager scenes, so what is measured is the manager's own
// loading screen.
class LoadingTest : public test::MenuWorld {
  protected:
    static Builders Small(test::MenuSceneSetup setup = {}) {
        Builders b;
        // Boot registers the real builders for the other names, so the run still starts in Intro,
        // the first in build order.
        for (const char* name : {"MainScene", "CharacterSelect", "Level", "Loading"})
            b[name] = test::MenuScene(setup);
        return b;
    }
    // Looked up on each call, because a scene change replaces the holder and a kept reference
    // would belong to the old scene.
    GameObject& Holder() { return Get("Canvas/LoadingHolder"); }
};

TEST_F(LoadingTest, TheCoverArrivesAndTheNextSceneLoadsTwoSecondsLaterWithItsMusic) {
    struct Case {
        const char* target;
        double seconds;
        bool musicMuted, mainSoundMuted;  // after the change starts
    };
    const Case cases[] = {
        {"MainScene", 2.0, true, false},
        {"CharacterSelect", 2.1, true, false},  // a tenth of a second first; music as it was
        {"Level", 2.0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        StartIn("Loading", Small());
        MenuManager& m = Manager();
        const double start = rt().time().time;
        m.LoadSceneWithLoading(c.target);
        EXPECT_EQ(Muted("Music"), c.musicMuted);
        EXPECT_EQ(Muted("MainSound"), c.mainSoundMuted);
        // Just past the tenth of a second that CharacterSelect waits first, so one check fits all
        // three targets.
        Seconds(0.12);
        EXPECT_TRUE(Blocking(Holder()));
        EXPECT_EQ(CoverState(Holder()), "LoadingArriving");
        EXPECT_EQ(Scene(), "Loading");
        SecondsUntilScene(c.target, 3);
        const double took = rt().time().time - start;
        EXPECT_EQ(Scene(), c.target);
        // The tolerance is 0.025 s, a quarter of the tenth that separates 2.0 from 2.1, so the two
        // delays cannot be mistaken for each other.
        EXPECT_NEAR(took, c.seconds, 1.5 / 60);
    }
}

TEST_F(LoadingTest, TheNextSceneUncoversAndLetsTouchesThroughASecondLater) {
    StartIn("Loading", Small());
    GlobalVariables::playLoadingDepart = true;
    Manager().LoadSceneWithLoading("Level");
    SecondsUntilScene("Level", 3);
    EXPECT_TRUE(Blocking(Holder()));
    EXPECT_EQ(CoverState(Holder()), "LoadingDeparting");
    // 0.9 s and then 1.05 s in total close in on the one-second release from both sides.
    Seconds(0.9);
    EXPECT_TRUE(Blocking(Holder()));
    Seconds(0.15);
    EXPECT_FALSE(Blocking(Holder()));
}

TEST_F(LoadingTest, AfterAnUnlockTheCoverKeepsBlockingForThePresentationThenLetsGo) {
    StartIn("Level", Small());
    GlobalVariables::playCharacterUnlockAnimation = true;
    GlobalVariables::playLoadingDepart = true;
    Manager().LoadSceneWithLoading("CharacterSelect");
    SecondsUntilScene("CharacterSelect", 3);
    // Already past the usual second, so a cover that still blocks here is held by the unlock; at
    // 2.7 s it must have let go.
    Seconds(1.2);
    EXPECT_TRUE(Blocking(Holder())) << "the new patient is being shown";
    Seconds(1.5);
    EXPECT_FALSE(Blocking(Holder()));
    EXPECT_FALSE(GlobalVariables::playCharacterUnlockAnimation);

    // The next scene lets touches through after the usual second.
    Manager().HomeButtonPressed();
    SecondsUntilScene("MainScene", 3);
    Seconds(1.05);
    EXPECT_FALSE(Blocking(Holder()));
}

TEST_F(LoadingTest, WithoutTheDepartureFlagTheSceneStartsUncovered) {
    StartIn("Level", Small());
    EXPECT_FALSE(Blocking(Holder()));
    EXPECT_EQ(CoverState(Holder()), "LoadingAway");
}

TEST_F(LoadingTest, WithoutALoadingHolderNoSceneIsLoaded) {
    test::MenuSceneSetup bare;
    bare.loadingHolder = false;
    StartIn("Level", Small(bare));
    Manager().LoadSceneWithLoading("MainScene");
    // Longer than the 2.1 s of the slowest change, so a load that had started would show.
    Seconds(3);
    EXPECT_EQ(Scene(), "Level");
    EXPECT_TRUE(Muted("Music")) << "the music switch comes before the holder is needed";
}

TEST_F(LoadingTest, ImmediateLoadsLogWhatTheyCannotLoadAndStay) {
    StartIn("Level", Small());
    for (bool async : {false, true}) {
        SCOPED_TRACE(async ? "async" : "immediate");
        // Cleared for each pass, or the async pass could succeed on the messages of the immediate
        // one.
        h->log.Clear();
        if (async) {
            Manager().LoadSceneAsync("");
            Manager().LoadSceneAsync("Dentistry");
        } else {
            Manager().LoadScene("");
            Manager().LoadScene("Dentistry");
        }
        Frames(3);
        EXPECT_EQ(Scene(), "Level");
        EXPECT_TRUE(h->log.Contains("Can't load scene: Level name to set"));
        EXPECT_TRUE(h->log.Contains("Can't load scene: Scene 'Dentistry' couldn't be loaded")) << h->Log();
    }
    Manager().LoadScene("Loading");
    Frames(1);
    EXPECT_EQ(Scene(), "Loading");
    Manager().LoadSceneAsync("Level");
    SecondsUntilScene("Level", 1);
    EXPECT_EQ(Scene(), "Level");
}

TEST_F(LoadingTest, HomeAndNextPatientChangeSceneOnlyFromTheirScenes) {
    struct Case {
        const char* from;
        bool home;       // else next patient
        const char* to;  // nullptr: stays
    };
    const Case cases[] = {
        {"MainScene", true, nullptr},           {"Level", true, "MainScene"},
        {"CharacterSelect", true, "MainScene"}, {"Level", false, "CharacterSelect"},
        {"MainScene", false, nullptr},          {"CharacterSelect", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + (c.home ? " home" : " next patient"));
        StartIn(c.from, Small());
        if (c.home)
            Manager().HomeButtonPressed();
        else
            Manager().GoToNextPatient();
        // The flag is set even in the cases where the scene stays.
        EXPECT_TRUE(GlobalVariables::playLoadingDepart);
        // No scene is called "none", so a case that stays runs the full three seconds before its
        // scene is compared.
        SecondsUntilScene(c.to ? c.to : "none", 3);
        EXPECT_EQ(Scene(), c.to ? c.to : c.from);
    }
}

}  // namespace
}  // namespace tt
