/*
 * Tracks channels against a clock that only Advance moves, without producing sound. Play stamps a
 * channel with the current time in whole samples, and IsPlaying works out on demand whether the
 * clip's length has passed since, so nothing happens at the moment a clip ends. Channel calls look
 * their state up through Find and fall back to a no-op or a default when the id is unknown.
 */
#include "engine/audio/NullMixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tt {

namespace {
float ClampVolume(float v) {
    // Comparisons with NaN are false, so std::clamp would hand it through; it becomes silence
    // instead.
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

// Time is compared in whole samples so that 30 frames of 1/60 s are exactly half a second, whatever
// rounding the sum of the frame times carries.
std::int64_t ToSamples(double seconds) {
    return std::llround(seconds * AudioClip::SampleRate);
}
}  // namespace

const NullMixer::ChannelState* NullMixer::Find(Channel channel) const {
    auto it = channels.find(channel);
    return it == channels.end() ? nullptr : &it->second;
}

NullMixer::ChannelState* NullMixer::Find(Channel channel) {
    auto it = channels.find(channel);
    return it == channels.end() ? nullptr : &it->second;
}

Mixer::Channel NullMixer::OpenChannel() {
    // Ids count up from 1, so NoChannel (0) is never in the map.
    Channel id = nextChannel++;
    channels.emplace(id, ChannelState{});
    return id;
}

void NullMixer::CloseChannel(Channel channel) {
    channels.erase(channel);
}

void NullMixer::Play(Channel channel, AudioClipPtr clip, bool loop) {
    auto* state = Find(channel);
    if (!state) return;
    if (!clip || clip->SampleCount() == 0) {
        // Only the clip goes: volume and mute stay for the next Play, and no history record is
        // made.
        state->clip.reset();
        return;
    }
    // The name has to be read before the clip is moved into the channel below.
    if (keepHistory) history.push_back({channel, clip->Name(), now, loop});
    state->clip = std::move(clip);
    state->loop = loop;
    state->startSample = ToSamples(now);
}

void NullMixer::Stop(Channel channel) {
    if (auto* state = Find(channel)) state->clip.reset();
}

bool NullMixer::IsPlaying(Channel channel) const {
    auto* state = Find(channel);
    if (!state || !state->clip) return false;
    if (state->loop) return true;
    // A finished clip stays held until the next Play, Stop or CloseChannel. At 44100 samples per
    // second a 0.1 s clip plays while fewer than 4410 samples have passed, and at 4410 it is over.
    std::int64_t played = ToSamples(now) - state->startSample;
    return played < ToSamples(state->clip->Length());
}

void NullMixer::SetVolume(Channel channel, float volume) {
    if (auto* state = Find(channel)) state->volume = ClampVolume(volume);
}

void NullMixer::SetMuted(Channel channel, bool muted) {
    if (auto* state = Find(channel)) state->muted = muted;
}

void NullMixer::SetMasterVolume(float volume) {
    masterVolume = ClampVolume(volume);
}

void NullMixer::Advance(double dt) {
    // Zero, negative, infinite and NaN steps are dropped, so the clock never runs backwards or
    // gets stuck at a value that is not a number.
    if (std::isfinite(dt) && dt > 0) now += dt;
}

float NullMixer::Volume(Channel channel) const {
    auto* state = Find(channel);
    return state ? state->volume : 1.0f;
}

bool NullMixer::IsMuted(Channel channel) const {
    auto* state = Find(channel);
    return state && state->muted;
}

std::string NullMixer::PlayingClip(Channel channel) const {
    // IsPlaying is true only for an open channel with a clip, so the second Find needs no null
    // check.
    return IsPlaying(channel) ? Find(channel)->clip->Name() : std::string();
}

int NullMixer::PlayCount(std::string_view clipName) const {
    return int(std::count_if(history.begin(), history.end(),
                             [&](const PlayRecord& r) { return r.clipName == clipName; }));
}

}  // namespace tt
