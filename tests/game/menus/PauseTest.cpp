/*
 * Checks the pause of the real Level scene, then the tap detector behind its button in a bare
 * scene. Pausing shows a panel under RewardedVideoCaller, outside the canvas, and stops the canvas
 * from taking touches while time runs on; the panel's buttons resume, restart, go home or switch
 * the sound. The preferences "pause" and "sounds" record the state, and the tests read them beside
 * what is on screen.
 */
#include "MenuWorld.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/ui/CanvasGroup.h"
#include "game/menus/ClickedDetactorAds.h"

namespace tt {
namespace {

class PauseTest : public test::MenuWorld {
  protected:
    void SetUp() override {
        prefs->SetInt("sounds", 1);  // as every start leaves it
        StartIn("Level");
        Seconds(0.5);
    }
    glm::vec3 CameraAt() { return Camera::Main(rt())->transform().position(); }
    // Taken by its place as third child, while PanelButton goes by the name PausePanel; reordering
    // the children breaks this one.
    GameObject& Panel() { return Get("RewardedVideoCaller").transform().GetChild(2)->gameObject(); }
    GameObject& PauseButton() { return Get("Canvas/LevelMenu/AnimationHolder/PauseButton"); }
    GameObject& PanelButton(const std::string& name) { return Get("RewardedVideoCaller/PausePanel/" + name); }
    bool PauseTaps() { return PauseButton().GetComponent<ClickedDetactorAds>()->enabled(); }
    void Pause() {
        Tap(PauseButton());
        ASSERT_TRUE(Panel().activeSelf());
    }
};

TEST_F(PauseTest, ThePauseButtonShowsThePanelAndResumeBringsTheLevelBack) {
    const glm::vec3 levelView = CameraAt();
    GameObject& menu = Get("Canvas/LevelMenu");
    Pause();
    EXPECT_EQ(prefs->GetInt("pause"), 1);
    EXPECT_EQ(CameraAt(), levelView) << "the panel stands over the treatment";
    // The pointer is kept past the resume, to see the same group take touches again.
    const CanvasGroup* held = Get("Canvas").GetComponent<CanvasGroup>();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->alpha, 1) << "the patient stays in sight behind the panel";
    EXPECT_FALSE(held->blocksRaycasts);
    EXPECT_TRUE(menu.activeSelf()) << "what the treatment has under way goes on through the pause";
    EXPECT_FALSE(PauseTaps());
    EXPECT_FLOAT_EQ(rt().time().timeScale, 1) << "pausing does not freeze time";

    Tap(PanelButton("Resume"));
    // Tap has already run two frames, so this wait stays short of the fifth of a second and the
    // next 0.1 s goes past it.
    Seconds(0.15);
    EXPECT_TRUE(Panel().activeSelf()) << "resume waits a fifth of a second";
    Seconds(0.1);
    EXPECT_FALSE(Panel().activeSelf());
    EXPECT_EQ(CameraAt(), levelView);
    EXPECT_TRUE(menu.activeSelf());
    EXPECT_EQ(held->alpha, 1);
    EXPECT_TRUE(held->blocksRaycasts);
    EXPECT_TRUE(PauseTaps());
    EXPECT_EQ(prefs->GetInt("pause"), 0);
    EXPECT_EQ(Scene(), "Level");

    Pause();  // and again
    EXPECT_EQ(prefs->GetInt("pause"), 1);
}

TEST_F(PauseTest, ATapOnTheShadeOrThePanelDoesNotReachTheTreatmentBehindIt) {
    GameObject& openMouth = Get("Canvas/LevelMenu/AnimationHolder/OpenMouthButton");
    Pause();
    // A corner of the open-mouth button under the panel's card, clear of the panel's own buttons.
    pointer->Tap(ScreenPointOf(openMouth) + glm::vec2(-100, 80));
    Frames(2);
    Seconds(1.5);
    // Find gives null once the mouth has opened, so a button that is still found was not pressed.
    EXPECT_NE(rt().Find("OpenMouthButton"), nullptr) << "the mouth opened under the pause panel";
    EXPECT_TRUE(Panel().activeSelf());
    Tap(PanelButton("Resume"));
    Seconds(0.3);
    Tap(openMouth);
    // The same wait as under the panel. The button is gone after it here, which shows that the
    // earlier wait was long enough to notice a press.
    Seconds(1.5);
    EXPECT_EQ(rt().Find("OpenMouthButton"), nullptr) << "after the pause the button works again";
}

TEST_F(PauseTest, RestartResumesFirstAndReloadsTheLevelASecondAfterThePress) {
    const glm::vec3 levelView = CameraAt();
    Pause();
    rt().SetTimeScale(0.5f);  // whatever the level did with time meanwhile
    GameObject* oldCanvas = &Get("Canvas");
    Tap(PanelButton("Restart"));
    Seconds(0.3);
    EXPECT_FLOAT_EQ(rt().time().timeScale, 1);
    EXPECT_EQ(CameraAt(), levelView);
    // More than the half second of SetUp has passed since the load, so this is still the old
    // level, already resumed.
    EXPECT_GT(rt().time().timeSinceLevelLoad, 0.5);
    // Now 1.1 s after the press: the reload is due at one second, so the new level is about a
    // tenth of a second old.
    Seconds(0.8);
    EXPECT_EQ(Scene(), "Level");
    EXPECT_LT(rt().time().timeSinceLevelLoad, 0.2) << "a fresh level";
    // The old address is only compared, never followed, since its object went with the old scene.
    EXPECT_NE(&Get("Canvas"), oldCanvas);
}

TEST_F(PauseTest, HomeLeavesThroughTheGoodbyeSceneToTheMainMenu) {
    // Both are set to the opposite of what the main menu should have, so the last two checks can
    // only pass if leaving switched them.
    MenuManager::SetMusicMuted(rt(), "Music", false);
    MenuManager::SetMusicMuted(rt(), "MainSound", true);
    Pause();
    Tap(PanelButton("Home"));
    // The count starts after the two frames of the tap, hence a tolerance of three sixtieths of a
    // second.
    EXPECT_NEAR(SecondsUntilScene("Scene1", 2), 1.0, 3.0 / 60);
    SecondsUntilScene("MainScene", 2);
    EXPECT_EQ(Scene(), "MainScene");
    EXPECT_TRUE(Muted("Music"));
    EXPECT_FALSE(Muted("MainSound"));
}

TEST_F(PauseTest, TheSoundFacesSwapAndSwitchTheSound) {
    Pause();
    // The names tell what a press offers, not the present state: SoundOff shows while the sound is
    // on.
    GameObject& offerOff = PanelButton("SoundOff");
    GameObject& offerOn = PanelButton("SoundOn");
    ASSERT_TRUE(offerOff.activeSelf());
    ASSERT_FALSE(offerOn.activeSelf());
    Tap(offerOff);
    EXPECT_FLOAT_EQ(MasterVolume(), 0);
    EXPECT_EQ(prefs->GetInt("sounds"), 0);
    EXPECT_TRUE(offerOn.activeSelf());
    EXPECT_FALSE(offerOff.activeSelf());
    Tap(offerOn);
    EXPECT_FLOAT_EQ(MasterVolume(), 1);
    EXPECT_EQ(prefs->GetInt("sounds"), 1);
    EXPECT_TRUE(offerOff.activeSelf());
}

// The tap detector on its own: a receiver counts the messages.
class Counter : public Behaviour<Counter> {
  public:
    int taps = 0;
    void Tapped() { ++taps; }
    // The detector calls by name, so this text must match the message set on it below.
    static void DeclareCalls(CallTable& t) { t.Add("Tapped", &Counter::Tapped); }
};

TEST(ClickedDetactorAds, OnlyASingleTouchThatBeginsOnItSendsTheMessage) {
    test::Harness h;
    auto systems = InstallSystems(h.runtime, nullptr);
    ScriptedPointer first(*systems.input, 0), second(*systems.input, 1);
    Counter* counter = nullptr;
    GameObject* button = nullptr;
    h.Scene("S", [&](Runtime& rt) {
        kit::MainCamera(rt);
        counter = &rt.CreateObject("Receiver").AddComponent<Counter>();
        button = &rt.CreateObject("Button");
        auto& d = button->AddComponent<ClickedDetactorAds>();
        d.TragetObject = counter->gameObject();
        d.SendMessageToTraget = "Tapped";
    });
    ASSERT_NE(button->GetComponent<BoxCollider2D>(), nullptr) << "it brings its own collider";
    // The second point is 260 pixels away, just over two world units, and so clear of the button.
    const glm::vec2 on{360, 640}, beside{360, 900};  // one world unit is 128 pixels here

    first.Tap(on);
    h.Frames(3);
    EXPECT_EQ(counter->taps, 1);

    // The count is never reset, so staying at 1 means that this touch sent nothing.
    first.Drag(beside, on, 4);  // slides onto it
    h.Frames(8);
    EXPECT_EQ(counter->taps, 1);

    first.Press(beside);  // a second finger while the first is down
    // The waits keep the first finger down while the second taps the button, so that tap begins as
    // one of two touches.
    second.Wait(1);
    second.Tap(on);
    first.Wait(2);
    first.Release();
    h.Frames(6);
    EXPECT_EQ(counter->taps, 1);

    RecordingLinkOpener links;
    // This harness has no gate until here; its popup now lies over the spot where the first tap
    // counted.
    ParentalGate::Install(h.runtime, &links).Open("https://example.org");
    first.Tap(on);
    h.Frames(3);
    EXPECT_EQ(counter->taps, 1) << "the grown-up check covers it";
}

}  // namespace
}  // namespace tt
