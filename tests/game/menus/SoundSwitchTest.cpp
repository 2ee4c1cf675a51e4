/*
 * Switches sound with the two kinds of sound button and checks that the stored "sounds" value, the
 * master volume and the button's look agree. The first test taps the manager's own button in a
 * single scene, with the stored value prepared beforehand. The second goes through the real start
 * scenes to the main menu, whose button swaps its picture and the message it sends.
 */
#include "MenuWorld.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "game/menus/ClickedDetactorAds.h"

namespace tt {
namespace {

class SoundSwitchTest : public test::MenuWorld {
  protected:
    static Builders WithSoundButton() {
        test::MenuSceneSetup s;
        s.soundButton = true;
        s.popups = {};
        return {{"CharacterSelect", test::MenuScene(s)}};
    }
    bool OffMarkerShown() { return Get("Canvas/SoundButton/off").GetComponent<Image>()->enabled(); }
};

TEST_F(SoundSwitchTest, TheManagersSoundButtonFlipsTheStoredSwitchAndTheMasterVolume) {
    struct Case {
        int stored;
        int storedAfter;
        float volumeAfter;
        bool offShownAfter;
        bool clicks;
    };
    // A tap turns 1 into 0 and 0 into 1, and the click is heard only when sound comes on. A stored
    // 2 is neither, so the tap changes nothing.
    for (Case c : {Case{1, 0, 0, true, false}, Case{0, 1, 1, false, true}, Case{2, 2, 1, false, false}}) {
        SCOPED_TRACE("stored " + std::to_string(c.stored));
        // Stored before the scene starts, because the manager sets the off marker from it on
        // creation.
        prefs->SetInt("sounds", c.stored);
        StartIn("CharacterSelect", WithSoundButton());
        EXPECT_EQ(OffMarkerShown(), c.stored == 0) << "the manager shows the stored switch when created";
        // Puts the volume in line with the stored value, so nothing carries over from the case
        // before. For the stored 2, the expected volume of 1 is simply this one left alone.
        systems.audio->SetMasterVolume(c.stored == 0 ? 0 : 1);

        Tap("Canvas/SoundButton");
        EXPECT_EQ(prefs->GetInt("sounds"), c.storedAfter);
        EXPECT_FLOAT_EQ(MasterVolume(), c.volumeAfter);
        EXPECT_EQ(OffMarkerShown(), c.offShownAfter);
        EXPECT_EQ(SoundManager::IsSoundPlaying("ButtonClick"), c.clicks);
    }
}

TEST_F(SoundSwitchTest, TheMainMenuSoundPictureSwitchesAndAStartTurnsSoundBackOn) {
    StartGame();
    SecondsUntilScene("MainScene", 5);
    Frames(1);
    GameObject& button = Get("Canvas/HomeMenu/AnimationHolder/SoundButton");
    auto picture = [&] { return button.GetComponent<Image>()->sprite; };
    // The message the next tap will send, read anew on each call: with sound on it is the one that
    // disables it, and after a tap it is the opposite.
    auto message = [&] { return button.GetComponent<ClickedDetactorAds>()->SendMessageToTraget; };
    const SpritePtr on = kit::Art(rt(), "btn_sound_on"), off = kit::Art(rt(), "btn_sound_off");
    ASSERT_EQ(picture(), on);
    EXPECT_EQ(message(), "Disable_Sound");
    Seconds(0.6);  // the menu has popped in

    Tap(button);
    EXPECT_EQ(picture(), off);
    EXPECT_FLOAT_EQ(MasterVolume(), 0);
    EXPECT_EQ(prefs->GetInt("sounds"), 0);
    EXPECT_EQ(message(), "Enable_Sound");

    // The next start begins with sound on again.
    h->runtime.Shutdown();
    StartGame();
    SecondsUntilScene("MainScene", 5);
    Frames(1);
    // The run before left 0 in the store, so the 1 was written during this start.
    EXPECT_EQ(prefs->GetInt("sounds"), 1);
    EXPECT_EQ(Get("Canvas/HomeMenu/AnimationHolder/SoundButton").GetComponent<Image>()->sprite,
              kit::Art(rt(), "btn_sound_on"));
    EXPECT_FLOAT_EQ(MasterVolume(), 1);

    Seconds(0.6);
    // One tap off and one on again: the end state matches the beginning, and the click comes from
    // the second tap.
    Tap("Canvas/HomeMenu/AnimationHolder/SoundButton");
    Tap("Canvas/HomeMenu/AnimationHolder/SoundButton");
    EXPECT_FLOAT_EQ(MasterVolume(), 1);
    EXPECT_EQ(prefs->GetInt("sounds"), 1);
    EXPECT_TRUE(SoundManager::IsSoundPlaying("ButtonClick"));
}

}  // namespace
}  // namespace tt
