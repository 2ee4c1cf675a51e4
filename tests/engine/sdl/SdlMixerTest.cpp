#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/backends/sdl/SdlMixer.h"
#include "engine/platform/Log.h"

namespace tt {
namespace {

AudioClipPtr Clip(const char* name, double seconds, int rate = AudioClip::SampleRate) {
    std::vector<std::int16_t> samples(std::size_t(seconds * rate + 0.5));
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = std::int16_t((i % 100) * 200 - 10000);
    return std::make_shared<const AudioClip>(name, std::move(samples), rate);
}

// Sets SDL's audio driver for one test and puts the old value back.
class DriverScope {
  public:
    explicit DriverScope(const char* driver) {
        if (const char* old = getenv("SDL_AUDIODRIVER")) previous = old;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~DriverScope() {
        if (previous)
            setenv("SDL_AUDIODRIVER", previous->c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }

  private:
    std::optional<std::string> previous;
};

// Moves the mixer's clock until the channel stops; false if it still plays after `limit` seconds.
bool StopsWithin(SdlMixer& mixer, Mixer::Channel c, double limit) {
    for (double t = 0; mixer.IsPlaying(c); t += 0.01) {
        if (t > limit) return false;
        mixer.Advance(0.01);
    }
    return true;
}

// The dummy driver needs no sound card; if even it cannot be opened, the mixer is silent and the same
// checks hold through its own clock.
class SdlMixerTest : public ::testing::Test {
  protected:
    DriverScope driver{"dummy"};
    SdlMixer mixer;
};

TEST_F(SdlMixerTest, PlaysUntilTheClipEndsOrItIsStopped) {
    if (!mixer.deviceOpen())
        std::fprintf(stderr, "dummy audio driver unavailable; checking the fallback\n");
    else
        EXPECT_EQ(mixer.deviceFrequency(), AudioClip::SampleRate);
    Mixer::Channel c = mixer.OpenChannel();
    ASSERT_NE(c, Mixer::NoChannel);
    EXPECT_FALSE(mixer.IsPlaying(c));

    mixer.Play(c, Clip("Pop", 0.15), false);
    EXPECT_TRUE(mixer.IsPlaying(c));
    EXPECT_TRUE(StopsWithin(mixer, c, 3.0));

    // Play again after the end, and again while playing: each time from the start.
    mixer.Play(c, Clip("Pop", 0.15), false);
    EXPECT_TRUE(mixer.IsPlaying(c));
    mixer.Play(c, Clip("Long", 5), false);
    EXPECT_TRUE(mixer.IsPlaying(c));
    mixer.Stop(c);
    EXPECT_FALSE(mixer.IsPlaying(c));

    // A loop outlives its clip many times over.
    mixer.Play(c, Clip("Loop", 0.05), true);
    for (int i = 0; i < 30; ++i) mixer.Advance(0.01);
    EXPECT_TRUE(mixer.IsPlaying(c));

    // Nothing to play stops the channel; a closed channel plays nothing and ignores calls.
    mixer.Play(c, nullptr, false);
    EXPECT_FALSE(mixer.IsPlaying(c));
    mixer.Play(c, Clip("Pop", 1), true);
    mixer.CloseChannel(c);
    EXPECT_FALSE(mixer.IsPlaying(c));
    mixer.Play(c, Clip("Pop", 1), true);
    mixer.SetVolume(c, 0.5f);
    EXPECT_FALSE(mixer.IsPlaying(c));
}

// The device plays in real time, the game may run faster or slower (a replay, a self-played run):
// what plays is the game's clock's answer, so such a run takes the same turns with sound as without.
TEST_F(SdlMixerTest, AClipPlaysForItsLengthOfGameTimeWhateverTheDeviceDoes) {
    if (!mixer.deviceOpen()) GTEST_SKIP() << "no audio device, not even the dummy one";
    Mixer::Channel c = mixer.OpenChannel();
    mixer.Play(c, Clip("Pop", 0.1), false);
    SDL_Delay(400);  // the device has played it out meanwhile
    EXPECT_TRUE(mixer.IsPlaying(c));
    for (int frame = 0; frame < 5; ++frame) mixer.Advance(1.0 / 60);
    EXPECT_TRUE(mixer.IsPlaying(c));
    mixer.Advance(1.0 / 60);
    EXPECT_FALSE(mixer.IsPlaying(c));

    // Faster than real time: over on the game's clock while the device has barely begun.
    mixer.Play(c, Clip("Long", 5), false);
    mixer.Advance(5);
    EXPECT_FALSE(mixer.IsPlaying(c));
}

TEST_F(SdlMixerTest, ChannelVolumeIsThePlayersVolumeTimesMasterAndMuteSilencesWithoutStopping) {
    if (!mixer.deviceOpen()) GTEST_SKIP() << "no audio device, not even the dummy one";
    Mixer::Channel c = mixer.OpenChannel();
    mixer.Play(c, Clip("Music", 2), true);
    struct Step {
        float volume, master;
        bool muted;
        int device;  // of 128
    };
    const std::vector<Step> steps = {
        {1, 1, false, 128},  {0.5f, 1, false, 64}, {0.5f, 0.5f, false, 32},
        {0.5f, 0, false, 0}, {0.5f, 1, true, 0},   {0.5f, 1, false, 64},  // un-muting restores the volume
        {2, 1, false, 128},                                               // clamped
    };
    for (const Step& s : steps) {
        mixer.SetVolume(c, s.volume);
        mixer.SetMasterVolume(s.master);
        mixer.SetMuted(c, s.muted);
        EXPECT_EQ(mixer.DeviceVolume(c), s.device)
            << s.volume << " x " << s.master << (s.muted ? " muted" : "");
        EXPECT_TRUE(mixer.IsPlaying(c));
    }
}

TEST_F(SdlMixerTest, ManyPlayersGetChannelsOfTheirOwnAndUnusedClipsAreReleased) {
    if (!mixer.deviceOpen()) GTEST_SKIP() << "no audio device, not even the dummy one";
    std::vector<Mixer::Channel> channels;
    AudioClipPtr music = Clip("Music", 2);
    for (int i = 0; i < 40; ++i) {
        channels.push_back(mixer.OpenChannel());
        mixer.Play(channels.back(), music, true);
    }
    for (Mixer::Channel c : channels) EXPECT_TRUE(mixer.IsPlaying(c));
    mixer.Stop(channels[3]);
    EXPECT_FALSE(mixer.IsPlaying(channels[3]));
    EXPECT_TRUE(mixer.IsPlaying(channels[4]));

    // Closed channels' places are reused without reaching the players still open.
    mixer.CloseChannel(channels[5]);
    Mixer::Channel reopened = mixer.OpenChannel();
    EXPECT_NE(reopened, channels[5]);
    EXPECT_FALSE(mixer.IsPlaying(reopened));
    EXPECT_TRUE(mixer.IsPlaying(channels[6]));

    // A clip no one holds any more does not stay converted.
    {
        Mixer::Channel c = mixer.OpenChannel();
        mixer.Play(c, Clip("Once", 0.1), false);
        mixer.Stop(c);
        mixer.Play(c, Clip("Twice", 0.1), false);
        EXPECT_EQ(mixer.cachedClipCount(), 2);  // Music and Twice
    }
}

// Long music at a rate of its own is converted as it plays: no whole copy is kept, it sounds on the
// device (the disk driver writes what it plays to a file) and runs until stopped.
TEST(SdlMixerStreaming, ALongLoopIsConvertedAsItPlaysAndSounds) {
    char pattern[] = "/tmp/tt-disk-audio-XXXXXX";
    const int fd = mkstemp(pattern);
    ASSERT_GE(fd, 0);
    close(fd);
    setenv("SDL_DISKAUDIOFILE", pattern, 1);
    {
        DriverScope driver{"disk"};
        SdlMixer mixer;
        if (!mixer.deviceOpen()) GTEST_SKIP() << "no disk audio driver";
        Mixer::Channel c = mixer.OpenChannel();
        mixer.Play(c, Clip("Music", SdlMixer::StreamedLoopLength + 2, AudioClip::SampleRate / 4), true);
        EXPECT_EQ(mixer.cachedClipCount(), 0) << "no whole copy";
        SDL_Delay(300);
        EXPECT_TRUE(mixer.IsPlaying(c));
        mixer.Stop(c);
        EXPECT_FALSE(mixer.IsPlaying(c));
    }
    unsetenv("SDL_DISKAUDIOFILE");
    std::vector<char> written;
    if (FILE* f = fopen(pattern, "rb")) {
        char buffer[4096];
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;)
            written.insert(written.end(), buffer, buffer + n);
        fclose(f);
    }
    remove(pattern);
    EXPECT_GT(std::count_if(written.begin(), written.end(), [](char b) { return b != 0; }), 1000)
        << written.size() << " bytes written, all silent";
}

TEST(SdlMixerWithoutDevice, BehavesLikeTheHeadlessMixerAfterOneWarning) {
    for (bool secondMixer : {false, true}) {
        DriverScope driver(secondMixer ? "dummy" : "no-such-driver");
        std::unique_ptr<SdlMixer> first;
        if (secondMixer) {
            first = std::make_unique<SdlMixer>();
            if (!first->deviceOpen()) continue;  // nothing holds the device to be refused
        }
        LogCapture log;
        SdlMixer mixer;
        EXPECT_FALSE(mixer.deviceOpen());
        EXPECT_EQ(log.Count("SdlMixer"), 1) << log.All();

        Mixer::Channel c = mixer.OpenChannel();
        ASSERT_NE(c, Mixer::NoChannel);
        mixer.SetMasterVolume(0);
        mixer.SetVolume(c, 0.3f);
        mixer.SetMuted(c, true);
        mixer.Play(c, Clip("Pop", 0.5), false);
        for (int frame = 0; frame < 29; ++frame) mixer.Advance(1.0 / 60);
        EXPECT_TRUE(mixer.IsPlaying(c));
        mixer.Advance(1.0 / 60);
        EXPECT_FALSE(mixer.IsPlaying(c));
        mixer.Play(c, Clip("Loop", 0.1), true);
        mixer.Advance(10);
        EXPECT_TRUE(mixer.IsPlaying(c));
        mixer.Stop(c);
        EXPECT_FALSE(mixer.IsPlaying(c));
        EXPECT_EQ(log.Count("SdlMixer"), 1) << log.All();
    }
}

}  // namespace
}  // namespace tt
