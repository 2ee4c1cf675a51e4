#pragma once
#include <cstdint>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Component.h"

namespace tt {

class AudioSystem;

// An audio player: one clip on one mixer channel of the runtime's AudioSystem. The channel is opened
// when the player wakes (or at its first call, if the system came later) and closed when the player
// is destroyed. Deactivating the object or disabling the player stops it; with playOnAwake it plays
// each time it is enabled on an active object.
//
// Volume and mute reach the mixer at once. Neither stops the sound: a silent player is still playing,
// as is every player under master volume 0.
class AudioSource : public Behaviour<AudioSource> {
  public:
    AudioClipPtr clip;
    // Used when `clip` is empty: the clip of that name in the system's library, looked up (and so
    // synthesised) at the first Play. Lets a scene name a long music loop without paying for it
    // when the scene is built.
    std::string clipName;
    bool loop = false;  // read at Play
    bool playOnAwake = true;

    AudioSource() = default;
    // A copy plays nothing yet and gets its own channel when it wakes.
    AudioSource(const AudioSource& other);

    // Always from the beginning, also while already playing. A disabled player, one on an inactive
    // object or one that has not woken yet does not play (with a warning); without a clip it stops.
    void Play();
    void Stop();
    bool isPlaying() const;
    // Seconds into the clip while playing (wrapped for a loop); 0 otherwise.
    double time() const;

    float volume() const { return volume_; }
    // Clamped to 0..1.
    void SetVolume(float volume);
    bool mute() const { return mute_; }
    void SetMute(bool mute);

    // The channel on the current mixer; NoChannel when there is none (no audio system).
    Mixer::Channel channel() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void DeclareCalls(CallTable& t);

  private:
    // The system and an open channel on its current mixer, or null when the runtime has no audio system.
    AudioSystem* Connect();
    AudioSystem* System() const;

    AudioClipPtr named_;  // what clipName resolved to
    std::string namedFor_;
    float volume_ = 1;
    bool mute_ = false;
    bool awake_ = false;
    Mixer::Channel channel_ = Mixer::NoChannel;
    std::uint64_t generation_ = 0;  // the mixer generation channel_ belongs to
    double startedAt_ = 0;          // unscaled runtime time of the last Play
    double playingLength_ = 0;      // length of the clip started then
    bool playingLoop_ = false;
    bool warnedNoSystem_ = false;
};

}  // namespace tt
