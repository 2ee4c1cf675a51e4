#pragma once
#include "engine/audio/AudioClip.h"

namespace tt {

// What the runtime's audio players ask of an audio backend. Each player owns one channel, opened
// when the player is created and closed when it goes away; a channel plays one clip at a time.
//
// Calls on a closed or never-opened channel do nothing and IsPlaying answers false, so a player that
// outlives its backend cannot crash it. Volumes are clamped to 0..1.
//
// Loudness never changes whether a channel plays: a channel at volume 0, muted, or under master
// volume 0 keeps running its clip and IsPlaying says so, exactly as it would when audible.
class Mixer {
  public:
    using Channel = int;
    static constexpr Channel NoChannel = 0;

    virtual ~Mixer() = default;

    // Ids are never reused, so a stale id cannot reach another player's channel.
    virtual Channel OpenChannel() = 0;
    // Stops the channel and forgets it.
    virtual void CloseChannel(Channel channel) = 0;

    // Always starts the clip from its beginning, replacing whatever the channel played. A looping
    // clip runs until Stop; a null or empty clip just stops the channel.
    virtual void Play(Channel channel, AudioClipPtr clip, bool loop) = 0;
    virtual void Stop(Channel channel) = 0;
    virtual bool IsPlaying(Channel channel) const = 0;

    // The player's own volume, 0..1. Mute is separate so that un-muting restores the volume the
    // player had, whatever fades ran meanwhile.
    virtual void SetVolume(Channel channel, float volume) = 0;
    virtual void SetMuted(Channel channel, bool muted) = 0;
    // The global output volume over every channel, 0..1.
    virtual void SetMasterVolume(float volume) = 0;

    // Called once per frame with the frame's unscaled time. Mixers with a clock of their own (the
    // headless one) move it; mixers driven by a sound device may ignore it.
    virtual void Advance(double seconds) = 0;

    // Whether it plays the clips' samples; a mixer that only keeps time needs their lengths alone.
    virtual bool PlaysSamples() const { return true; }
};

}  // namespace tt
