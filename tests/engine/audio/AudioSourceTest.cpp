/*
 * Drives audio players through a headless runtime and checks what reaches the mixer: how many
 * frames a sound lasts, how volume, mute, switching off, destroying and copying carry over to a
 * channel, and what a change of mixer or a lacking audio system does. A typical test builds a
 * scene, takes the player out of it by name, calls it, steps frames through the harness and
 * compares the player's answers with the mixer's records. Time moves by stepping frames, so
 * lengths can be checked as exact frame counts at 60 per second. Tests that loop over cases make a
 * new harness for each one, which keeps play counts and log lines of one case out of the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Runtime.h"
#include "support/Harness.h"

namespace tt {
namespace {

// Adding 0.5 before the cast rounds to the nearest sample. Without it a product that falls a hair
// under a whole number would lose one sample, and the clip would be slightly short.
AudioClipPtr Clip(const char* name, double seconds) {
    return std::make_shared<const AudioClip>(
        name, std::vector<std::int16_t>(std::size_t(seconds * AudioClip::SampleRate + 0.5), 100));
}

// A scene with one player on "Speaker" (a child of "Room"), on the audio system's own headless mixer.
class AudioSourceTest : public ::testing::Test {
  protected:
    AudioSourceTest() : audio(h.runtime.AddSystem<AudioSystem>(h.runtime)), mixer(audio.ownMixer()) {}

    // `playOnAwake` defaults to false here, so the test body makes the first play and play counts
    // start from zero. The player is looked up by its path once the scene is built, and the caller
    // gets a reference to an object the runtime owns.
    AudioSource& Build(AudioClipPtr clip, bool playOnAwake = false, bool loop = false) {
        h.Scene("S", [&](Runtime& rt) {
            GameObject& room = rt.CreateObject("Room");
            GameObject& speaker = rt.CreateObject("Speaker", &room.transform());
            auto& s = speaker.AddComponent<AudioSource>();
            s.clip = clip;
            s.playOnAwake = playOnAwake;
            s.loop = loop;
        });
        return *h.runtime.Find("Room/Speaker")->GetComponent<AudioSource>();
    }

    // Frames, from now on, in which a per-frame callback would see the player playing.
    int FramesPlaying(AudioSource& s, int limit = 600) {
        // Playing is checked before each step, so the frame of the Play call counts as the first:
        // a 0.5 s clip gives 30. The limit ends the loop for a sound that doesn't stop; such a
        // player returns 600, which is ten seconds of frames.
        int n = 0;
        while (s.isPlaying() && n < limit) {
            ++n;
            h.Frames(1);
        }
        return n;
    }

    // Members are initialised in this order, and the order matters: the audio system is added to
    // the harness's runtime, and the mixer reference is taken from that system.
    test::Harness h;
    AudioSystem& audio;
    NullMixer& mixer;
};

TEST_F(AudioSourceTest, PlaysForExactlyItsClipLengthOnTheHeadlessClock) {
    // Expected frames are seconds times 60, so 0.25 s gives 15.
    for (auto [seconds, frames] : std::vector<std::pair<double, int>>{{0.5, 30}, {0.25, 15}, {1.0, 60}}) {
        test::Harness local;
        AudioSystem& system = local.runtime.AddSystem<AudioSystem>(local.runtime);
        local.Scene("S",
                    [&, seconds = seconds](Runtime& rt) {  // a copy: older compilers cannot capture a binding
                        auto& s = rt.CreateObject("Speaker").AddComponent<AudioSource>();
                        s.clip = Clip("Pop", seconds);
                        s.playOnAwake = false;
                    });
        AudioSource& s = *local.runtime.Find("Speaker")->GetComponent<AudioSource>();
        // Lets some time pass before the play, so the length has to be counted from Play and not
        // from the start of the scene.
        local.Frames(3);
        s.Play();
        int n = 0;
        while (s.isPlaying() && n < 600) {
            ++n;
            local.Frames(1);
        }
        EXPECT_EQ(n, frames) << seconds << " s";
        EXPECT_EQ(system.ownMixer().PlayCount("Pop"), 1);
    }
}

TEST_F(AudioSourceTest, SecondPlayRestartsFromTheBeginning) {
    AudioSource& s = Build(Clip("ButtonClick", 0.5));
    s.Play();
    // Stops 20 frames into a 30-frame clip, so the second Play interrupts a sound that is still
    // running.
    h.Frames(20);
    EXPECT_NEAR(s.time(), 20 / 60.0, 1e-4);
    s.Play();
    EXPECT_NEAR(s.time(), 0, 1e-9);
    // The full half second again, not the ten frames the first play had left.
    EXPECT_EQ(FramesPlaying(s), 30);
    // A play that restarts a sounding clip is recorded as a play of its own.
    EXPECT_EQ(mixer.PlayCount("ButtonClick"), 2);
}

TEST_F(AudioSourceTest, LoopPlaysUntilStopped) {
    AudioSource& s = Build(Clip("Music", 0.25), false, true);
    s.Play();
    // 5.1 s is twenty rounds of 0.25 s plus 0.1 s, so the position must have wrapped many times to
    // stay below 0.25.
    h.Seconds(5.1);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_GE(s.time(), 0);
    EXPECT_LT(s.time(), 0.25);
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.time(), 0);
    // Rounds of a loop are not new plays; the single Play call is what counts.
    EXPECT_EQ(mixer.PlayCount("Music"), 1);
}

TEST_F(AudioSourceTest, VolumeAndMuteReachTheMixerAtOnceAndNeverStopTheSound) {
    AudioSource& s = Build(Clip("Music", 1), false, true);
    // The channel is already open before the test's first Play, which is why its id can be taken
    // here and used throughout.
    const Mixer::Channel c = s.channel();
    ASSERT_NE(c, Mixer::NoChannel);
    s.Play();

    // Each pair is the volume given and the volume kept. Values are clamped to 0..1 before they
    // are stored, so 1.7 reads back as 1 and -0.5 as 0, from the player and from the mixer alike.
    const std::vector<std::pair<float, float>> volumes = {
        {0.3f, 0.3f}, {1.7f, 1.0f}, {-0.5f, 0.0f}, {0.0f, 0.0f}};
    for (auto [given, kept] : volumes) {
        s.SetVolume(given);
        EXPECT_FLOAT_EQ(s.volume(), kept);
        EXPECT_FLOAT_EQ(mixer.Volume(c), kept);
        EXPECT_TRUE(s.isPlaying()) << "volume " << given;
    }
    s.SetMute(true);
    EXPECT_TRUE(mixer.IsMuted(c));
    EXPECT_TRUE(s.isPlaying());
    s.SetMute(false);
    EXPECT_FALSE(mixer.IsMuted(c));
}

TEST_F(AudioSourceTest, VolumeAndMuteSetWhileBuildingTheSceneReachTheChannelItOpens) {
    h.Scene("S", [&](Runtime& rt) {
        auto& s = rt.CreateObject("Music").AddComponent<AudioSource>();
        s.clip = Clip("Music", 1);
        // Set during scene building, so the player has to remember both values and hand them to
        // its channel. `playOnAwake` stays at its default, and the last check relies on that
        // default being on.
        s.SetVolume(0.4f);
        s.SetMute(true);
    });
    AudioSource& s = *h.runtime.Find("Music")->GetComponent<AudioSource>();
    EXPECT_FLOAT_EQ(mixer.Volume(s.channel()), 0.4f);
    EXPECT_TRUE(mixer.IsMuted(s.channel()));
    EXPECT_TRUE(s.isPlaying());  // played on awake, silently
}

TEST_F(AudioSourceTest, MasterVolumeZeroSilencesButPlayersStillReportPlaying) {
    AudioSource& s = Build(Clip("BigParticle", 0.5));
    // The game's sound switch goes through the static accessor.
    ASSERT_EQ(AudioSystem::Current(), &audio);
    AudioSystem::Current()->SetMasterVolume(0);
    EXPECT_EQ(mixer.MasterVolume(), 0);
    EXPECT_EQ(audio.masterVolume(), 0);
    // Played after the master volume went to 0: the clip must still take its full 30 frames,
    // because silence is a matter of gain and not of time.
    s.Play();
    EXPECT_EQ(FramesPlaying(s), 30);
    AudioSystem::Current()->SetMasterVolume(1);
    EXPECT_EQ(mixer.MasterVolume(), 1);
}

TEST_F(AudioSourceTest, SoundsKeepTheirLengthWhileTheGameIsPaused) {
    // The mixer runs on unscaled time: a frozen game still hears its menu clicks end.
    AudioSource& s = Build(Clip("ButtonClick", 0.5));
    // Frozen before Play, so the whole sound runs at time scale 0. A mixer on scaled time would
    // keep the clip going and FramesPlaying would return its limit of 600.
    h.runtime.SetTimeScale(0);
    s.Play();
    EXPECT_EQ(FramesPlaying(s), 30);
}

TEST_F(AudioSourceTest, DestroyingThePlayerClosesItsChannelAndStopsTheSound) {
    // Runs once destroying the whole object and once destroying just the component; both must
    // release the channel.
    for (bool destroyObject : {true, false}) {
        test::Harness local;
        AudioSystem& system = local.runtime.AddSystem<AudioSystem>(local.runtime);
        local.Scene("S", [&](Runtime& rt) {
            auto& s = rt.CreateObject("Speaker").AddComponent<AudioSource>();
            s.clip = Clip("Music", 1);
            s.loop = true;
        });
        GameObject& speaker = *local.runtime.Find("Speaker");
        AudioSource& s = *speaker.GetComponent<AudioSource>();
        // The id is copied out first because the player can't be asked for it after it is
        // destroyed.
        const Mixer::Channel c = s.channel();
        ASSERT_TRUE(system.ownMixer().IsPlaying(c));
        if (destroyObject)
            local.runtime.Destroy(speaker);
        else
            local.runtime.Destroy(s);
        // One frame passes before the checks, so the test doesn't demand that the channel closes
        // inside the Destroy call itself.
        local.Frames(1);
        EXPECT_FALSE(system.ownMixer().IsPlaying(c)) << (destroyObject ? "object" : "component");
        EXPECT_FALSE(system.ownMixer().IsOpen(c));
        EXPECT_EQ(system.openChannelCount(), 0);
    }
}

TEST_F(AudioSourceTest, SwitchingOffTheObjectOrThePlayerStopsIt) {
    // Each case pairs a way to switch the player off with the matching way back on. The lambdas
    // capture nothing, which is what lets them convert to plain function pointers.
    struct Case {
        const char* what;
        void (*off)(GameObject& room, AudioSource& s);
        void (*on)(GameObject& room, AudioSource& s);
    };
    const std::vector<Case> cases = {
        {"object", [](GameObject&, AudioSource& s) { s.gameObject().SetActive(false); },
         [](GameObject&, AudioSource& s) { s.gameObject().SetActive(true); }},
        {"parent", [](GameObject& room, AudioSource&) { room.SetActive(false); },
         [](GameObject& room, AudioSource&) { room.SetActive(true); }},
        {"player", [](GameObject&, AudioSource& s) { s.SetEnabled(false); },
         [](GameObject&, AudioSource& s) { s.SetEnabled(true); }},
    };
    for (const Case& c : cases) {
        for (bool playOnAwake : {false, true}) {
            test::Harness local;
            AudioSystem& system = local.runtime.AddSystem<AudioSystem>(local.runtime);
            local.Scene("S", [&](Runtime& rt) {
                GameObject& room = rt.CreateObject("Room");
                auto& s = rt.CreateObject("Speaker", &room.transform()).AddComponent<AudioSource>();
                s.clip = Clip("Music", 1);
                s.loop = true;
                s.playOnAwake = playOnAwake;
            });
            GameObject& room = *local.runtime.Find("Room");
            AudioSource& s = *local.runtime.Find("Room/Speaker")->GetComponent<AudioSource>();
            // With `playOnAwake` the scene start has already played the clip and this call
            // restarts it; without it this is the first play. Both variants therefore reach the
            // switch-off with a running sound.
            s.Play();
            local.Frames(2);
            c.off(room, s);
            EXPECT_FALSE(s.isPlaying()) << c.what;

            // Play while switched off is refused, with a warning.
            s.Play();
            EXPECT_FALSE(s.isPlaying()) << c.what;
            EXPECT_TRUE(local.log.Contains(LogLevel::Warning, "cannot play")) << c.what;

            // The count differs between the variants by now, so it is taken as a baseline instead
            // of being compared with a fixed number.
            const int playsBefore = system.ownMixer().PlayCount("Music");
            c.on(room, s);
            // Switching back on starts a sound for `playOnAwake` players alone. One that was
            // started by hand stays stopped until the next Play.
            EXPECT_EQ(s.isPlaying(), playOnAwake) << c.what << " playOnAwake " << playOnAwake;
            EXPECT_EQ(system.ownMixer().PlayCount("Music"), playsBefore + (playOnAwake ? 1 : 0)) << c.what;
            if (playOnAwake) {
                // The sound begins again from 0 and doesn't resume after the two frames it had
                // played; no frame has run since, so the comparison can be exact.
                EXPECT_EQ(s.time(), 0) << c.what;
            }
        }
    }
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysWhenTheSceneStartsAndCopiesPlayOnTheirOwnChannel) {
    h.Scene("S", [&](Runtime& rt) {
        auto& music = rt.CreateObject("Music").AddComponent<AudioSource>();
        music.clip = Clip("Music", 1);
        music.loop = true;
        auto& click = rt.CreateObject("Click").AddComponent<AudioSource>();
        click.clip = Clip("ButtonClick", 0.2);
        click.playOnAwake = false;
    });
    AudioSource& music = *h.runtime.Find("Music")->GetComponent<AudioSource>();
    AudioSource& click = *h.runtime.Find("Click")->GetComponent<AudioSource>();
    EXPECT_TRUE(music.isPlaying());
    EXPECT_FALSE(click.isPlaying());
    EXPECT_EQ(mixer.PlayCount("ButtonClick"), 0);

    // Changed after the scene has started, so the copy has to take the player's present volume and
    // not the one it was built with.
    music.SetVolume(0.5f);
    GameObject& copy = h.runtime.Instantiate(music.gameObject());
    AudioSource& copied = *copy.GetComponent<AudioSource>();
    EXPECT_NE(copied.channel(), music.channel());
    EXPECT_TRUE(copied.isPlaying());
    EXPECT_FLOAT_EQ(mixer.Volume(copied.channel()), 0.5f);
    // One play from the scene start and one from the copy, which plays on awake like its original.
    EXPECT_EQ(mixer.PlayCount("Music"), 2);

    // Stopping the copy leaves the original alone.
    copied.Stop();
    EXPECT_FALSE(copied.isPlaying());
    EXPECT_TRUE(music.isPlaying());
}

TEST_F(AudioSourceTest, OperationsByNamePlayAndStop) {
    AudioSource& s = Build(Clip("PopupArrive", 0.5));
    // Both the returned value and the effect are checked, so a name that is accepted but does
    // nothing would fail too.
    EXPECT_TRUE(s.CallByName("Play"));
    EXPECT_TRUE(s.isPlaying());
    EXPECT_TRUE(s.CallByName("Stop"));
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, ANewMixerTakesOverEveryPlayerWithItsVolumeAndMute) {
    AudioSource& s = Build(Clip("Music", 1), false, true);
    s.SetVolume(0.25f);
    s.SetMute(true);
    // The old id is kept because the player's channel is a different one once the mixer changes.
    const Mixer::Channel old = s.channel();
    s.Play();
    audio.SetMasterVolume(0.5f);

    NullMixer device;
    audio.SetMixer(&device);
    EXPECT_FALSE(mixer.IsOpen(old));
    EXPECT_FLOAT_EQ(device.MasterVolume(), 0.5f);
    EXPECT_FALSE(s.isPlaying());  // the old mixer's sound went with it

    // Changing the mixer doesn't carry the sound over, so the player needs a new Play. Volume,
    // mute and master volume were set on the old mixer and must arrive without being set again.
    s.Play();
    ASSERT_TRUE(device.IsOpen(s.channel()));
    EXPECT_TRUE(device.IsPlaying(s.channel()));
    EXPECT_FLOAT_EQ(device.Volume(s.channel()), 0.25f);
    EXPECT_TRUE(device.IsMuted(s.channel()));
    // The system advances the new mixer.
    h.Frames(6);
    EXPECT_NEAR(device.Now(), 0.1, 1e-6);

    audio.SetMixer(nullptr);  // the device is going away
    EXPECT_FALSE(device.IsOpen(s.channel()));
    EXPECT_TRUE(audio.usingOwnMixer());
}

// A plain TEST, because the fixture's constructor would add the very system this case must do
// without.
TEST(AudioSourceWithoutSystem, StaysSilentWithOneWarning) {
    test::Harness h;
    h.Scene("S", [&](Runtime& rt) {
        auto& s = rt.CreateObject("Speaker").AddComponent<AudioSource>();
        s.clip = Clip("Music", 1);
    });
    AudioSource& s = *h.runtime.Find("Speaker")->GetComponent<AudioSource>();
    // The start of the scene, this Play, the volume change and three frames each give the player
    // an occasion to complain, yet the log may hold one warning.
    s.Play();
    s.SetVolume(0.2f);
    h.Frames(3);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.channel(), Mixer::NoChannel);
    EXPECT_EQ(h.log.Count("has no AudioSystem"), 1);
}

}  // namespace
}  // namespace tt
