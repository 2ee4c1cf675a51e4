/*
 * Checks the mixer that keeps time without making sound, called directly with no runtime around
 * it. A test opens a channel, plays a clip on it and moves the clock with Advance; the sound ends
 * once its clip's length has passed, or at Stop if it loops. Plays are also recorded in a history,
 * from which the tests read their order, time and count.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/NullMixer.h"

namespace tt {
namespace {

// The samples are zeros, since just their number and the rate matter here: length is count divided
// by rate.
AudioClipPtr Clip(const char* name, double seconds, int rate = AudioClip::SampleRate) {
    return std::make_shared<const AudioClip>(
        name, std::vector<std::int16_t>(std::size_t(seconds * rate + 0.5), 0), rate);
}

// Advances like the headless frame loop: whole frames of 1/60 s.
void Frames(NullMixer& mixer, int count) {
    // Summing 1/60 thirty times may miss 0.5 by a rounding error, and the tests still demand that
    // a 0.5 s clip ends on exactly the 30th step.
    for (int i = 0; i < count; ++i) mixer.Advance(1.0 / 60);
}

TEST(NullMixer, ClipPlaysForExactlyItsLengthAtAnyRate) {
    // At half the rate the clip has half the samples but still lasts 0.5 s. A mixer that counted
    // samples at one fixed rate would end it after 15 frames.
    for (int rate : {AudioClip::SampleRate, AudioClip::SampleRate / 2}) {
        SCOPED_TRACE(rate);
        NullMixer mixer;
        auto channel = mixer.OpenChannel();
        mixer.Play(channel, Clip("Pop", 0.5, rate), false);
        EXPECT_TRUE(mixer.IsPlaying(channel));
        EXPECT_EQ(mixer.PlayingClip(channel), "Pop");
        Frames(mixer, 29);
        EXPECT_TRUE(mixer.IsPlaying(channel));
        Frames(mixer, 1);
        EXPECT_FALSE(mixer.IsPlaying(channel));
        EXPECT_EQ(mixer.PlayingClip(channel), "");
    }
}

TEST(NullMixer, LoopPlaysUntilStopped) {
    NullMixer mixer;
    auto channel = mixer.OpenChannel();
    mixer.Play(channel, Clip("Music", 0.5), true);
    // 100 seconds, or 200 rounds of the clip.
    Frames(mixer, 6000);
    EXPECT_TRUE(mixer.IsPlaying(channel));
    mixer.Stop(channel);
    EXPECT_FALSE(mixer.IsPlaying(channel));
}

TEST(NullMixer, PlayRestartsFromTheStartAndIsRecorded) {
    NullMixer mixer;
    auto click = mixer.OpenChannel();
    auto music = mixer.OpenChannel();
    mixer.Play(music, Clip("Music", 16), true);
    mixer.Play(click, Clip("ButtonClick", 0.25), false);
    Frames(mixer, 12);  // 0.2 s
    mixer.Play(click, Clip("ButtonClick", 0.25), false);
    // 24 frames, 0.4 s, have now passed since the first click, which would have ended at 0.25 s.
    // The second is 0.2 s in, and three more frames bring it to 15, its full length.
    Frames(mixer, 12);
    EXPECT_TRUE(mixer.IsPlaying(click)) << "the second click runs its own full length";
    Frames(mixer, 3);
    EXPECT_FALSE(mixer.IsPlaying(click));

    ASSERT_EQ(mixer.History().size(), 3u);
    EXPECT_EQ(mixer.History()[0].clipName, "Music");
    EXPECT_TRUE(mixer.History()[0].loop);
    // History runs from oldest to newest, so index 2 is the second click, stamped with the mixer's
    // clock at 0.2 s.
    EXPECT_EQ(mixer.History()[2].channel, click);
    EXPECT_NEAR(mixer.History()[2].time, 0.2, 1e-9);
    EXPECT_EQ(mixer.PlayCount("ButtonClick"), 2);
    EXPECT_EQ(mixer.PlayCount("PopupArrive"), 0);
    mixer.ClearHistory();
    EXPECT_EQ(mixer.PlayCount("ButtonClick"), 0);
}

TEST(NullMixer, SilentChannelsStillPlay) {
    NullMixer mixer;
    auto channel = mixer.OpenChannel();
    mixer.SetVolume(channel, 0);
    mixer.SetMuted(channel, true);
    mixer.SetMasterVolume(0);
    mixer.Play(channel, Clip("Spray", 1), false);
    EXPECT_TRUE(mixer.IsPlaying(channel));
    EXPECT_TRUE(mixer.IsMuted(channel));
    mixer.SetMuted(channel, false);
    EXPECT_FALSE(mixer.IsMuted(channel));

    // Volumes outside 0..1 are clamped to the nearer end, for a channel and for the master volume.
    mixer.SetVolume(channel, 1.7f);
    EXPECT_EQ(mixer.Volume(channel), 1.0f);
    mixer.SetVolume(channel, -0.2f);
    EXPECT_EQ(mixer.Volume(channel), 0.0f);
    mixer.SetMasterVolume(2);
    EXPECT_EQ(mixer.MasterVolume(), 1.0f);
}

TEST(NullMixer, ClosedChannelsAndEmptyClipsPlayNothing) {
    NullMixer mixer;
    auto first = mixer.OpenChannel();
    mixer.Play(first, Clip("Music", 1), true);
    mixer.CloseChannel(first);
    EXPECT_FALSE(mixer.IsPlaying(first));
    EXPECT_FALSE(mixer.IsOpen(first));

    // Calls on a closed channel are ignored without failing: no sound starts and no play is
    // recorded.
    mixer.Play(first, Clip("Pop", 1), false);
    mixer.SetVolume(first, 0.5f);
    EXPECT_FALSE(mixer.IsPlaying(first));
    EXPECT_EQ(mixer.PlayCount("Pop"), 0);
    EXPECT_FALSE(mixer.IsPlaying(Mixer::NoChannel));

    auto second = mixer.OpenChannel();
    EXPECT_NE(second, first) << "a closed id is never handed out again";
    EXPECT_NE(second, Mixer::NoChannel);
    mixer.Play(second, Clip("Pop", 1), false);
    // A null clip ends the sound already running on the channel.
    mixer.Play(second, nullptr, false);
    EXPECT_FALSE(mixer.IsPlaying(second));
    // Looping is on purpose here: a clip of length 0 has nothing to repeat and must not count as
    // playing forever.
    mixer.Play(second, Clip("Nothing", 0), true);
    EXPECT_FALSE(mixer.IsPlaying(second));
}

}  // namespace
}  // namespace tt
