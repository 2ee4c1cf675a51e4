#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/platform/Resources.h"

namespace tt {

namespace {
// Process-wide, so that a channel id kept from one mixer never passes for one of another.
std::uint64_t nextGeneration = 1;

float ClampVolume(float v) {
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}
}  // namespace

AudioSystem::AudioSystem(Runtime& runtime)
    : generation_(nextGeneration++), clips_([&runtime]() -> const Resources* {
          return runtime.hasResources() ? &runtime.resources() : nullptr;
      }) {}

AudioSystem::~AudioSystem() {
    // The runtime drops its scenes before its systems without running their destroy callbacks, so
    // the players' channels are closed here.
    for (Mixer::Channel c : open_) mixer_->CloseChannel(c);
}

AudioSystem& AudioSystem::Ensure(Runtime& runtime) {
    if (auto* s = runtime.GetSystem<AudioSystem>()) return *s;
    return runtime.AddSystem<AudioSystem>(runtime);
}

AudioSystem* AudioSystem::Current() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->GetSystem<AudioSystem>() : nullptr;
}

void AudioSystem::SetMixer(Mixer* mixer) {
    Mixer* next = mixer ? mixer : &ownMixer_;
    if (next == mixer_) return;
    for (Mixer::Channel c : open_) mixer_->CloseChannel(c);
    open_.clear();
    mixer_ = next;
    // The system's own mixer stands in until one is set, so the clips follow only a mixer that is set.
    if (mixer) clips_.SetKeepSamples(mixer->PlaysSamples());
    generation_ = nextGeneration++;
    mixer_->SetMasterVolume(masterVolume_);
}

void AudioSystem::SetMasterVolume(float volume) {
    masterVolume_ = ClampVolume(volume);
    mixer_->SetMasterVolume(masterVolume_);
}

void AudioSystem::Draw(Runtime& runtime) {
    mixer_->Advance(runtime.time().unscaledDeltaTime);
    clips_.SynthesizeNext();
}

Mixer::Channel AudioSystem::OpenChannel() {
    Mixer::Channel c = mixer_->OpenChannel();
    if (c != Mixer::NoChannel) open_.insert(c);
    return c;
}

void AudioSystem::CloseChannel(Mixer::Channel channel) {
    if (open_.erase(channel)) mixer_->CloseChannel(channel);
}

}  // namespace tt
