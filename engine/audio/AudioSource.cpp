/*
 * Plays a clip through a channel on the audio system's current mixer. Play and Awake go through
 * Connect, which opens a channel when there is none or the mixer has been changed; the other calls
 * use channel() and skip the mixer when it finds none. Volume and mute are also kept here, so they
 * can be set before a channel exists.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"

namespace tt {

// The clip already resolved from clipName is not copied, so the copy asks the library for it at
// its own first Play.
AudioSource::AudioSource(const AudioSource& other)
    : Behaviour<AudioSource>(other),
      clip(other.clip),
      clipName(other.clipName),
      loop(other.loop),
      playOnAwake(other.playOnAwake),
      volume_(other.volume_),
      mute_(other.mute_) {}

AudioSystem* AudioSource::System() const {
    return attached() ? runtime().GetSystem<AudioSystem>() : nullptr;
}

AudioSystem* AudioSource::Connect() {
    AudioSystem* sys = System();
    if (!sys) {
        if (!warnedNoSystem_) {
            warnedNoSystem_ = true;
            Log::Warning("AudioSource on '" + gameObject().name() +
                         "': the runtime has no AudioSystem, so it stays silent");
        }
        return nullptr;
    }
    // A channel from an earlier mixer counts as none. Volume and mute are sent to the new one
    // because they may have been set while no channel was open.
    if (channel_ == Mixer::NoChannel || generation_ != sys->mixerGeneration()) {
        channel_ = sys->OpenChannel();
        generation_ = sys->mixerGeneration();
        sys->mixer().SetVolume(channel_, volume_);
        sys->mixer().SetMuted(channel_, mute_);
    }
    return sys;
}

Mixer::Channel AudioSource::channel() const {
    AudioSystem* sys = System();
    return sys && generation_ == sys->mixerGeneration() ? channel_ : Mixer::NoChannel;
}

void AudioSource::Play() {
    if (!awake_ || !isActiveAndEnabled()) {
        Log::Warning("AudioSource on '" + (attached() ? gameObject().name() : std::string("?")) +
                     "' cannot play: it is disabled, not awake yet or its object is inactive");
        return;
    }
    AudioSystem* sys = Connect();
    if (!sys) return;
    AudioClipPtr playing = clip;
    if (!playing && !clipName.empty()) {
        // The library is asked again only when clipName has changed since the last lookup.
        if (!named_ || namedFor_ != clipName) {
            named_ = sys->clips().Get(clipName);
            namedFor_ = clipName;
        }
        playing = named_;
    }
    startedAt_ = runtime().time().unscaledTime;
    // Read before the pointer is moved into the mixer. Without a clip it is 0, which makes time()
    // return 0.
    playingLength_ = playing ? playing->Length() : 0;
    playingLoop_ = loop;
    sys->mixer().Play(channel_, std::move(playing), loop);
}

void AudioSource::Stop() {
    if (Mixer::Channel c = channel(); c != Mixer::NoChannel) System()->mixer().Stop(c);
}

bool AudioSource::isPlaying() const {
    Mixer::Channel c = channel();
    return c != Mixer::NoChannel && System()->mixer().IsPlaying(c);
}

double AudioSource::time() const {
    if (!isPlaying() || playingLength_ <= 0) return 0;
    double elapsed = std::max(0.0, runtime().time().unscaledTime - startedAt_);
    // For a 10 second clip, 10.2 elapsed seconds give 0.2 in a loop and 10 otherwise.
    return playingLoop_ ? std::fmod(elapsed, playingLength_) : std::min(elapsed, playingLength_);
}

void AudioSource::SetVolume(float volume) {
    // NaN is tested first because clamp would let it through.
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    if (Mixer::Channel c = channel(); c != Mixer::NoChannel) System()->mixer().SetVolume(c, volume_);
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    if (Mixer::Channel c = channel(); c != Mixer::NoChannel) System()->mixer().SetMuted(c, mute_);
}

void AudioSource::Awake() {
    // Has to be set before OnEnable runs, since Play refuses while it is false.
    awake_ = true;
    Connect();
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    if (Mixer::Channel c = channel(); c != Mixer::NoChannel) System()->CloseChannel(c);
    channel_ = Mixer::NoChannel;
}

void AudioSource::DeclareCalls(CallTable& t) {
    t.Add("Play", &AudioSource::Play);
    t.Add("Stop", &AudioSource::Stop);
}

}  // namespace tt
