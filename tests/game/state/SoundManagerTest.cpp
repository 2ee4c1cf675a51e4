/*
 * Drives the sound manager on a headless harness and reads the result back from the players, the
 * null mixer, the preference store and the log. SoundGame builds the world for most tests,
 * resetting the game statics first because the switches and the manager are reached through static
 * members that would otherwise carry over from the previous test. Sounds are then played, stopped
 * and queried by name through the static calls, or through SendMessage as a scene would do it.
 * Time moves when a test asks for frames or seconds, which makes fades countable step by step.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Resources.h"
#include "game/Game.h"
#include "game/state/SoundManager.h"
#include "game/state/SoundManagerBuilder.h"
#include "game/state/SoundsScriptVarno.h"
#include "game/state/mainsound.h"
#include "support/Harness.h"

namespace tt {
namespace {

namespace fs = std::filesystem;

// A folder of its own for each instance. The process id keeps parallel test processes apart, and
// the serial number keeps apart several games within one process, since the menu music test alone
// creates six. A folder left over under the same name is emptied before use.
struct TempFolder {
    fs::path path;
    TempFolder() {
        static int serial = 0;
        path = fs::temp_directory_path() /
               ("tt-sounds-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder() { fs::remove_all(path); }
};

// The game's sound set-up on the headless clock: a first scene that builds the sound manager, then
// scenes at the build indices the sound manager knows (1 and 2 the menus, 3 the level) and one it
// does not, over a real preference store and the shipped sound recipes.
class SoundGame {
  public:
    struct Options {
        // Runs on the store before the sound manager is built, so it plays the part of values
        // saved by an earlier run.
        std::function<void(PreferenceStore&)> seed = {};
        // Off: the resources come after the build, so clips are synthesised only when played,
        // which keeps the tests quick.
        bool queueClips = false;
    };
    SoundGame() : SoundGame(Options{}) {}
    // The order matters: the seed goes in before the scene is built, so the manager finds the
    // stored values when it starts. The last frame lets the new scene run once before the test
    // looks at it.
    explicit SoundGame(const Options& options)
        : prefs(folder.path / "prefs.json"), resources(fs::path(TT_SOURCE_ASSETS)) {
        ResetGameStatics();
        if (options.seed) options.seed(prefs);
        h.runtime.SetPreferences(&prefs);
        if (options.queueClips) h.runtime.SetResources(&resources);
        h.runtime.RegisterScene("Intro", [](Runtime& rt) { BuildSoundManager(rt); });
        // The order of registration gives the build indices: Intro is 0, MainScene 1,
        // CharacterSelect 2, Level 3 and Splash 4. Moving a name changes which scenes start the
        // menu music.
        for (const char* name : {"MainScene", "CharacterSelect", "Level", "Splash"})
            h.runtime.RegisterScene(name, [](Runtime&) {});
        h.runtime.LoadSceneNow("Intro");
        h.runtime.SetResources(&resources);
        h.Frames(1);
    }

    SoundManager& manager() { return *SoundManager::Instance(); }
    AudioSystem& audio() { return *h.runtime.GetSystem<AudioSystem>(); }
    NullMixer& mixer() { return audio().ownMixer(); }
    void Load(const char* scene) {
        h.runtime.LoadScene(scene);
        h.Frames(1);
    }
    // Warnings count as well, so a test that expects no errors also fails on a warning.
    bool Errors() const {
        return h.log.Contains(LogLevel::Error, "") || h.log.Contains(LogLevel::Warning, "");
    }

    // The order of these members is needed. The folder exists before the store opens its file
    // there and is removed after the store is gone, and the harness is destroyed first because its
    // runtime holds plain pointers to the store and the resources.
    TempFolder folder;
    PreferenceStore prefs;
    Resources resources;
    test::Harness h;
};

TEST(SoundManager, StartStoresTheSwitchesKeepsTheScreenAwakeAndSurvivesLoads) {
    SoundGame game({.queueClips = true});
    // Every clip is waiting to be synthesised, one a frame; the first went in the first frame.
    EXPECT_EQ(game.audio().clips().queuedCount(), int(SoundManager::Sounds().size()) - 1);
    // The default of -1 tells a key that was not written from a switch stored as 0 or 1.
    EXPECT_EQ(game.prefs.GetInt("SoundOn", -1), 1);
    EXPECT_EQ(game.prefs.GetInt("MusicOn", -1), 1);
    EXPECT_EQ(SoundManager::soundOn, 1);
    EXPECT_EQ(SoundManager::musicOn, 1);
    EXPECT_TRUE(game.audio().keepScreenOn());

    SoundManager* first = &game.manager();
    game.Load("Splash");
    EXPECT_EQ(game.h.runtime.FindObjectOfType<SoundManager>(), first);
    // Every name of the table has its own player, each on its own object.
    for (const auto& sound : SoundManager::Sounds()) {
        SCOPED_TRACE(std::string(sound.name));
        // The table holds a pointer to member for each name, so this picks the field of this
        // manager that belongs to the row.
        AudioSource* player = (first->*sound.player).get();
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->clipName, sound.name);
        EXPECT_FALSE(player->playOnAwake);
    }
    EXPECT_NE(game.h.runtime.Find("SoundManager/MainSound"), nullptr) << "the menus' music object";
    EXPECT_FALSE(game.Errors()) << game.h.Log();
}

TEST(SoundManager, StoredSwitchesAreLoadedAndSoundOffSilencesEveryOperation) {
    SoundGame game({.seed = [](PreferenceStore& p) {
        p.SetInt("SoundOn", 0);
        p.SetInt("MusicOn", 0);
    }});
    EXPECT_EQ(SoundManager::soundOn, 0);
    EXPECT_EQ(SoundManager::musicOn, 0);
    EXPECT_EQ(game.prefs.GetInt("SoundOn", -1), 0) << "a stored switch is not rewritten";

    // The player is started directly because PlaySound does nothing while sound is off. That
    // leaves a sounding player that StopSound could fade.
    AudioSource& laser = *game.manager().laserSound;
    laser.Play();
    SoundManager::PlaySound("ButtonClick");
    SoundManager::StopSound("LaserSound");
    // Longer than a whole fade, which ends after 34 frames. Had StopSound started one, the laser
    // would have stopped by now. The volume alone would not show it, as a finished fade puts it
    // back to 1.
    game.h.Frames(40);
    EXPECT_EQ(game.mixer().PlayCount("ButtonClick"), 0);
    EXPECT_TRUE(laser.isPlaying());
    EXPECT_EQ(laser.volume(), 1.0f);
    // With the switch off the answer is false even though the player is running.
    EXPECT_FALSE(SoundManager::IsSoundPlaying("LaserSound"));
}

TEST(SoundManager, PlayingANameRestartsItsOnePlayer) {
    SoundGame game;
    AudioSource& click = *game.manager().buttonClick;
    SoundManager::PlaySound("ButtonClick");
    // Moves the playing position off 0, so the restart below can be seen as a jump back.
    game.h.Frames(3);
    ASSERT_TRUE(SoundManager::IsSoundPlaying("ButtonClick"));
    ASSERT_GT(click.time(), 0.0);
    SoundManager::PlaySound("ButtonClick");
    EXPECT_EQ(click.time(), 0.0);
    EXPECT_EQ(game.mixer().PlayCount("ButtonClick"), 2);
    EXPECT_EQ(game.mixer().PlayingClip(click.channel()), "ButtonClick");

    // The same through the names the scene binds: a button's click sound and the manager's own.
    GameObject& button = game.h.Make("PlayButton");
    button.AddComponent<SoundsScriptVarno>();
    button.SendMessage("ClickSound");
    game.manager().gameObject().SendMessage("PlaySound", std::string("BigParticle"));
    EXPECT_EQ(game.mixer().PlayCount("ButtonClick"), 3);
    EXPECT_EQ(game.mixer().PlayCount("BigParticle"), 1);
    EXPECT_FALSE(game.Errors()) << game.h.Log();
}

TEST(SoundManager, StopFadesOutByThreeHundredthsAFrameThenStopsAndRestoresTheVolume) {
    SoundGame game;
    AudioSource& blanket = *game.manager().blanketSound;
    SoundManager::PlaySound("BlanketSound");
    game.h.Frames(5);
    ASSERT_TRUE(blanket.isPlaying());

    SoundManager::StopSound("BlanketSound");
    std::vector<float> volumes{blanket.volume()};  // the first step happens at once
    // The cap of 100 ends the loop if the sound should fail to stop, so the test fails on the
    // count and does not hang.
    while (blanket.isPlaying() && volumes.size() < 100) {
        EXPECT_TRUE(SoundManager::IsSoundPlaying("BlanketSound")) << "a fading sound still counts as playing";
        game.h.Frames(1);
        volumes.push_back(blanket.volume());
    }
    ASSERT_EQ(volumes.size(), 35u) << "34 steps down, then the frame that stops it";
    // Step 1 leaves 0.97 and step 33 leaves 0.01. Step 34 would give -0.02 but is held at exactly
    // 0, and the next frame sees that 0, stops the player and sets the volume back to 1.
    for (std::size_t i = 0; i < 33; ++i) EXPECT_NEAR(volumes[i], 1.0f - 0.03f * float(i + 1), 1e-4) << i;
    EXPECT_EQ(volumes[33], 0.0f);
    EXPECT_EQ(volumes[34], 1.0f);
    EXPECT_EQ(game.mixer().Volume(blanket.channel()), 1.0f);
    EXPECT_EQ(game.h.runtime.waitingRoutineCount(), 0);

    // Two stops at once: both fades run; the sound stops when the first sees 0.
    SoundManager::PlaySound("BlanketSound");
    SoundManager::StopSound("BlanketSound");
    game.manager().gameObject().SendMessage("StopSound", std::string("BlanketSound"));
    // Two fades take 0.06 a frame between them. Their first steps happen at once and 16 frames add
    // 32 more, so the 34th step reaches 0 and frame 17 stops the sound.
    game.h.Frames(17);
    EXPECT_FALSE(blanket.isPlaying());
    // The fade that did not see 0 goes on over the stopped player and ends at 1 too.
    game.h.Frames(40);
    // The second fade starts down again from the restored 1 in frame 17, and needs 33 more frames
    // to reach 0 and one to finish, so 40 are enough.
    EXPECT_EQ(blanket.volume(), 1.0f);
    EXPECT_EQ(game.h.runtime.waitingRoutineCount(), 0);
    EXPECT_FALSE(game.Errors()) << game.h.Log();
}

TEST(SoundManager, NamesWithoutAFadeOrATestAndUnknownNames) {
    SoundGame game;
    SoundManager& sm = game.manager();
    // StopSound has no fade for these names and leaves their players alone.
    for (const char* name : {"Music", "ButtonClick", "PressurePumpSound"}) {
        SCOPED_TRACE(name);
        SoundManager::PlaySound(name);
        game.h.Frames(2);
        SoundManager::StopSound(name);
        // A fade would have taken its first step at once.
        EXPECT_EQ(game.h.runtime.waitingRoutineCount(), 0);
        game.h.Frames(2);
    }
    EXPECT_EQ(sm.pressurePumpSound->volume(), 1.0f);
    EXPECT_TRUE(sm.pressurePumpSound->isPlaying());
    EXPECT_TRUE(sm.menuMusic->isPlaying());
    EXPECT_EQ(sm.menuMusic->volume(), 1.0f);

    SoundManager::PlaySound("CameraSound");
    EXPECT_TRUE(sm.cameraSound->isPlaying());
    // This name can be played but has no playing test, so false here does not mean that the sound
    // is silent.
    EXPECT_FALSE(SoundManager::IsSoundPlaying("CameraSound"));

    // Forgets the plays made so far, so that an entry found below must come from one of the
    // unknown names.
    game.mixer().ClearHistory();
    // Names must match exactly, including case and trailing spaces. "MainSound" is the name of the
    // music's object, not of a sound.
    for (const char* name : {"WrongFruitInBlenderSound", "buttonclick", "ButtonClick ", "MainSound", ""}) {
        SCOPED_TRACE(std::string("\"") + name + "\"");
        SoundManager::PlaySound(name);
        SoundManager::StopSound(name);
        EXPECT_FALSE(SoundManager::IsSoundPlaying(name));
    }
    game.h.Frames(2);
    EXPECT_TRUE(game.mixer().History().empty());
    EXPECT_EQ(game.h.runtime.waitingRoutineCount(), 0);
    EXPECT_TRUE(sm.menuMusic->isPlaying());
    EXPECT_FALSE(game.Errors()) << game.h.Log();
}

// Unlike the sound switch, a master volume of 0 does not change the answer of IsSoundPlaying.
TEST(SoundManager, SilentMasterVolumeStillCountsAsPlaying) {
    SoundGame game;
    game.audio().SetMasterVolume(0);
    SoundManager::PlaySound("LaserSound");
    game.h.Frames(30);
    EXPECT_TRUE(SoundManager::IsSoundPlaying("LaserSound"));
    EXPECT_EQ(game.mixer().MasterVolume(), 0.0f);
}

TEST(SoundManager, MenuMusicStartsAfterLoadingTheMenusAndTheLevel) {
    struct Case {
        const char* scene;
        bool plays;
    } cases[] = {
        {"MainScene", true}, {"CharacterSelect", true}, {"Level", true}, {"Splash", false}, {"Intro", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        // A fresh game for each scene, so the play count starts at 0 and music started by one case
        // cannot satisfy the next.
        SoundGame game;
        ASSERT_FALSE(game.manager().menuMusic->isPlaying()) << "not after the first scene (index 0)";
        game.Load(c.scene);
        EXPECT_EQ(game.manager().menuMusic->isPlaying(), c.plays);
        EXPECT_EQ(game.mixer().PlayCount("Music"), c.plays ? 1 : 0);
    }

    // Music that already plays is left alone, through every change of menu.
    SoundGame game;
    game.Load("MainScene");
    game.h.Seconds(2);
    for (const char* scene : {"CharacterSelect", "Level", "MainScene"}) game.Load(scene);
    EXPECT_EQ(game.mixer().PlayCount("Music"), 1);
    // The position has run on through three loads. A restart would have put it back near 0, even
    // if the count had missed it.
    EXPECT_GT(game.manager().menuMusic->time(), 1.9);
    EXPECT_TRUE(game.manager().menuMusic->loop);
}

TEST(SoundManager, OperationsGoToTheFirstSoundManager) {
    SoundGame game;
    SoundManager& first = game.manager();
    // A later scene that brings its own sound manager does not take the sounds over.
    game.h.runtime.RegisterScene("WithAnother", [](Runtime& rt) { BuildSoundManager(rt); });
    game.Load("WithAnother");
    std::vector<SoundManager*> all = game.h.runtime.FindObjectsOfType<SoundManager>();
    ASSERT_EQ(all.size(), 2u);
    // The test does not rely on the order of the search result, so it takes whichever manager is
    // not the first.
    SoundManager& second = *(all[0] == &first ? all[1] : all[0]);
    SoundManager::PlaySound("PopupArrive");
    EXPECT_TRUE(first.popupArrive->isPlaying());
    EXPECT_FALSE(second.popupArrive->isPlaying());
    EXPECT_EQ(SoundManager::Instance(), &first);
}

TEST(SoundManager, MissingSoundManagerOrPlayerIsALoggedErrorAndTheGameGoesOn) {
    test::Harness h;
    // Clears the manager left by an earlier test, which would otherwise still be found through the
    // static instance.
    ResetGameStatics();
    h.Scene("NoSounds", [](Runtime& rt) { rt.CreateObject("PlayButton").AddComponent<SoundsScriptVarno>(); });
    h.Frames(1);
    // Through SendMessage the missing manager ends up as a logged error, while the direct call
    // further down throws MissingReference to its caller.
    h.runtime.Find("PlayButton")->SendMessage("ClickSound");
    EXPECT_TRUE(h.log.Contains(LogLevel::Error, "there is no sound manager")) << h.Log();
    // Names that need no player need no sound manager either.
    EXPECT_NO_THROW(SoundManager::PlaySound("NoSuchSound"));
    EXPECT_NO_THROW(SoundManager::StopSound("ButtonClick"));
    EXPECT_THROW(SoundManager::IsSoundPlaying("ButtonClick"), MissingReference);

    SoundGame game;
    game.manager().spongeSound = nullptr;
    // Caught by hand because the message is checked too: it has to name the sound whose player is
    // missing.
    try {
        SoundManager::PlaySound("SpongeSound");
        ADD_FAILURE() << "no error";
    } catch (const MissingReference& e) {
        EXPECT_NE(std::string(e.what()).find("\"SpongeSound\""), std::string::npos) << e.what();
    }
    SoundManager::PlaySound("BigParticle");
    EXPECT_TRUE(game.manager().bigParticle->isPlaying());
}

// This object keeps itself across loads without any sound manager in the scene.
TEST(SoundManager, MainsoundKeepsItsMusicObjectAcrossLoads) {
    test::Harness h;
    h.runtime.RegisterScene("Next", [](Runtime&) {});
    h.Scene("First", [](Runtime& rt) { rt.CreateObject("MainSound").AddComponent<mainsound>(); });
    h.runtime.LoadScene("Next");
    h.Frames(2);
    EXPECT_NE(h.runtime.Find("MainSound"), nullptr);
}

}  // namespace
}  // namespace tt
