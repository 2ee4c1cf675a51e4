/*
 * Sounds the game's mixer channels on SDL_mixer channels while clock_ keeps their time.
 * OpenChannel, CloseChannel, Play and Stop go to clock_ first and touch the device only when open_
 * is set, so a silent mixer still answers IsPlaying. A clip reaches the device through ChunkFor,
 * converted whole and cached by its id, or through StreamOn, converted on the audio thread under a
 * silent loop. A channel is halted and its effects removed before it gets another clip or returns
 * to freeSdl_.
 */
#include "engine/backends/sdl/SdlMixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "engine/platform/Log.h"

namespace tt {

namespace {
// SDL_mixer's channels and device are global to the process: one SdlMixer may own them.
bool deviceTaken = false;

// NaN is caught first because clamp would hand it back, and rounding it in ApplyVolume has no
// defined result.
float ClampVolume(float v) {
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

// Frames of the silent loop a streamed clip plays under.
constexpr int SilentFrames = 4096;
// Samples handed to the converter at a time.
constexpr std::size_t StreamBlock = 2048;
}  // namespace

// A clip converted as it plays, round and round: an effect on its channel replaces each buffer of the
// silent loop with the next converted stretch. Lives as long as the effect (freed when SDL_mixer
// removes it: on a halt, a new play, or when the device closes).
struct SdlMixer::Stream {
    AudioClipPtr clip;
    SDL_AudioStream* converter = nullptr;
    std::size_t next = 0;  // the next sample to hand to the converter

    ~Stream() {
        if (converter) SDL_FreeAudioStream(converter);
    }

    // Runs on the audio thread.
    static void Fill(int, void* buffer, int bytes, void* data) {
        auto& s = *static_cast<Stream*>(data);
        const auto samples = s.clip->Samples();
        // Feeds the converter until it holds a full buffer, wrapping at the end of the clip. With
        // 5000 samples the blocks are 2048, 2048 and 904, then next is 0 again. An empty clip
        // would make the remainder divide by zero; Play returns before it streams one.
        while (SDL_AudioStreamAvailable(s.converter) < bytes) {
            const std::size_t n = std::min(StreamBlock, samples.size() - s.next);
            if (SDL_AudioStreamPut(s.converter, samples.data() + s.next, int(n * sizeof(std::int16_t))) != 0)
                break;
            s.next = (s.next + n) % samples.size();
        }
        // A failed read gives -1, which counts as nothing read, so the whole buffer is zeroed; a
        // short read zeroes only the tail.
        const int got = std::max(0, SDL_AudioStreamGet(s.converter, buffer, bytes));
        if (got < bytes) std::memset(static_cast<std::uint8_t*>(buffer) + got, 0, std::size_t(bytes - got));
    }
    static void Done(int, void* data) { delete static_cast<Stream*>(data); }
};

// Each early return leaves open_ false, the flag tested before the device is touched. deviceTaken
// is set only at the end, so a failed attempt does not keep a later mixer from trying.
SdlMixer::SdlMixer(int outputChannels) {
    outputChannels = std::clamp(outputChannels, 1, 2);
    if (deviceTaken) {
        Log::Warning("SdlMixer: the sound device is already in use by another mixer; this one is silent");
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("SdlMixer: no sound device (") + SDL_GetError() + "); sounds are silent");
        return;
    }
    ownsSubsystem_ = true;
    if (Mix_OpenAudio(AudioClip::SampleRate, AUDIO_S16SYS, outputChannels, 1024) != 0) {
        Log::Warning(std::string("SdlMixer: could not open the sound device (") + Mix_GetError() +
                     "); sounds are silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsSubsystem_ = false;
        return;
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // The device may run at another rate or channel count than was asked, so clips are converted
    // to what it reports.
    Mix_QuerySpec(&frequency, &format, &channels);
    frequency_ = frequency;
    format_ = format;
    outputChannels_ = channels;
    allocatedSdl_ = Mix_AllocateChannels(16);
    silence_.assign(std::size_t(SilentFrames * channels) * SDL_AUDIO_BITSIZE(format) / 8, 0);
    silentChunk_ = Mix_QuickLoad_RAW(silence_.data(), Uint32(silence_.size()));
    open_ = true;
    deviceTaken = true;
}

// A silent mixer leaves at once, so it never clears deviceTaken for the one that holds the device.
// Playback is halted before the chunks are freed, since the channels read from those buffers.
SdlMixer::~SdlMixer() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (const auto& [id, state] : channels_) Mix_UnregisterAllEffects(state.sdl);
    channels_.clear();
    for (auto& [id, converted] : chunks_) Mix_FreeChunk(converted->chunk);
    chunks_.clear();
    if (silentChunk_) Mix_FreeChunk(silentChunk_);
    Mix_CloseAudio();
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    deviceTaken = false;
}

// Prefers an index that CloseChannel gave back; otherwise usedSdl_ is the next index never handed
// out. When all 16 are in use the pool is asked to grow to 32, and -1 comes back if it did not
// grow.
int SdlMixer::TakeSdlChannel() {
    if (!freeSdl_.empty()) {
        int c = freeSdl_.back();
        freeSdl_.pop_back();
        return c;
    }
    if (usedSdl_ >= allocatedSdl_) allocatedSdl_ = Mix_AllocateChannels(std::max(16, allocatedSdl_ * 2));
    return usedSdl_ < allocatedSdl_ ? usedSdl_++ : -1;
}

Mixer::Channel SdlMixer::OpenChannel() {
    const Channel id = clock_.OpenChannel();
    if (!open_) return id;
    int sdl = TakeSdlChannel();
    if (sdl < 0) {
        Log::Warning(std::string("SdlMixer: no more mixer channels (") + Mix_GetError() + ")");
        return id;  // silent, but it keeps time like the others
    }
    ChannelState& state = channels_[id];
    state.sdl = sdl;
    Mix_HaltChannel(sdl);
    Mix_UnregisterAllEffects(sdl);
    // An SDL channel keeps the volume of its last user, so a reused one is set afresh.
    ApplyVolume(state);
    return id;
}

void SdlMixer::CloseChannel(Channel channel) {
    clock_.CloseChannel(channel);
    if (!open_) return;
    auto it = channels_.find(channel);
    if (it == channels_.end()) return;
    // Halted before the erase: erasing drops the channel's hold on the clip, and DropUnusedChunks
    // may then free the chunk.
    Mix_HaltChannel(it->second.sdl);
    Mix_UnregisterAllEffects(it->second.sdl);
    freeSdl_.push_back(it->second.sdl);
    channels_.erase(it);
}

void SdlMixer::DropUnusedChunks() {
    // A clip nobody holds any more plays on no channel (channels hold what they play).
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        if (it->second->clip.expired()) {
            Mix_FreeChunk(it->second->chunk);
            it = chunks_.erase(it);
        } else {
            ++it;
        }
    }
}

Mix_Chunk* SdlMixer::ChunkFor(const AudioClipPtr& clip) {
    if (auto it = chunks_.find(clip->Id()); it != chunks_.end()) return it->second->chunk;
    DropUnusedChunks();

    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, clip->Rate(), format_, Uint8(outputChannels_), frequency_) <
        0) {
        Log::Warning("SdlMixer: cannot convert \"" + clip->Name() + "\" to the device format (" +
                     SDL_GetError() + ")");
        return nullptr;
    }
    auto converted = std::make_unique<Converted>();
    converted->clip = clip;
    const std::size_t bytes = clip->SampleCount() * sizeof(std::int16_t);
    // SDL converts in place, so the buffer needs room for len_mult times the input. For 1000 mono
    // samples at 22050 Hz, 2000 bytes grow to about 8000 in 44100 Hz stereo.
    converted->data.resize(bytes * std::size_t(std::max(1, cvt.len_mult)));
    std::memcpy(converted->data.data(), clip->Samples().data(), bytes);
    if (cvt.needed) {
        cvt.buf = converted->data.data();
        cvt.len = int(bytes);
        if (SDL_ConvertAudio(&cvt) != 0) {
            Log::Warning("SdlMixer: converting \"" + clip->Name() + "\" failed (" + SDL_GetError() + ")");
            return nullptr;
        }
        converted->data.resize(std::size_t(cvt.len_cvt));
    } else {
        converted->data.resize(bytes);
    }
    // Shrinking may move the data, so it has to come before the chunk takes its address.
    converted->data.shrink_to_fit();
    // QuickLoad does not copy: the chunk reads our buffer, which lives as long as the chunk.
    converted->chunk = Mix_QuickLoad_RAW(converted->data.data(), Uint32(converted->data.size()));
    if (!converted->chunk) {
        Log::Warning("SdlMixer: cannot load \"" + clip->Name() + "\" (" + Mix_GetError() + ")");
        return nullptr;
    }
    Mix_Chunk* chunk = converted->chunk;
    // Moving the unique_ptr leaves the Converted where it is, so the chunk's pointer into data
    // stays good.
    chunks_.emplace(clip->Id(), std::move(converted));
    return chunk;
}

Mix_Chunk* SdlMixer::StreamOn(int sdl, const AudioClipPtr& clip) {
    if (!silentChunk_ || format_ != AUDIO_S16SYS) return nullptr;  // the silence is zeros of 16 bits
    auto stream = std::make_unique<Stream>();
    stream->clip = clip;
    stream->converter =
        SDL_NewAudioStream(AUDIO_S16SYS, 1, clip->Rate(), format_, Uint8(outputChannels_), frequency_);
    // Until the effect is registered the unique_ptr owns the stream, so a failure here frees it
    // and its converter, and Play falls back to ChunkFor.
    if (!stream->converter || Mix_RegisterEffect(sdl, &Stream::Fill, &Stream::Done, stream.get()) == 0) {
        Log::Warning("SdlMixer: cannot convert \"" + clip->Name() + "\" as it plays (" + SDL_GetError() +
                     "); it is converted whole");
        return nullptr;
    }
    stream.release();  // SDL_mixer frees it through Done
    return silentChunk_;
}

void SdlMixer::Play(Channel channel, AudioClipPtr clip, bool loop) {
    clock_.Play(channel, clip, loop);
    if (!open_) return;
    auto it = channels_.find(channel);
    if (it == channels_.end()) return;
    ChannelState& state = it->second;
    Mix_HaltChannel(state.sdl);
    Mix_UnregisterAllEffects(state.sdl);  // the stream of a loop it played
    // Let go before ChunkFor runs, so that the previous clip's chunk can be dropped if nobody else
    // holds it.
    state.clip.reset();
    if (!clip || clip->SampleCount() == 0) return;
    // A loop of exactly 10 seconds is converted whole, a longer one streams; a clip played once is
    // converted whole whatever its length.
    Mix_Chunk* chunk = loop && clip->Length() > StreamedLoopLength ? StreamOn(state.sdl, clip) : nullptr;
    const bool streamed = chunk != nullptr;
    if (!chunk) chunk = ChunkFor(clip);
    if (!chunk) return;
    state.clip = std::move(clip);
    ApplyVolume(state);
    if (Mix_PlayChannel(state.sdl, chunk, loop ? -1 : 0) < 0) {
        // The effect is already on the channel; removing it deletes the stream through Done.
        if (streamed) Mix_UnregisterAllEffects(state.sdl);
        if (!warnedPlayFailure_) {
            warnedPlayFailure_ = true;
            Log::Warning("SdlMixer: could not play \"" + state.clip->Name() + "\" (" + Mix_GetError() + ")");
        }
        state.clip.reset();
    }
}

void SdlMixer::Stop(Channel channel) {
    clock_.Stop(channel);
    if (!open_) return;
    auto it = channels_.find(channel);
    if (it == channels_.end()) return;
    Mix_HaltChannel(it->second.sdl);
    Mix_UnregisterAllEffects(it->second.sdl);
    it->second.clip.reset();
}

bool SdlMixer::IsPlaying(Channel channel) const {
    return clock_.IsPlaying(channel);
}

void SdlMixer::ApplyVolume(const ChannelState& state) const {
    // Muting leaves volume as it is, so unmuting restores it. With volume 0.5 and master 0.5 the
    // level is 0.25, which gives 32 of 128.
    const float level = state.muted ? 0.0f : state.volume * master_;
    Mix_Volume(state.sdl, int(std::lround(level * MIX_MAX_VOLUME)));
}

void SdlMixer::SetVolume(Channel channel, float volume) {
    if (!open_) return;
    auto it = channels_.find(channel);
    if (it == channels_.end()) return;
    it->second.volume = ClampVolume(volume);
    ApplyVolume(it->second);
}

void SdlMixer::SetMuted(Channel channel, bool muted) {
    if (!open_) return;
    auto it = channels_.find(channel);
    if (it == channels_.end()) return;
    it->second.muted = muted;
    ApplyVolume(it->second);
}

void SdlMixer::SetMasterVolume(float volume) {
    if (!open_) return;
    master_ = ClampVolume(volume);
    for (auto& [id, state] : channels_) ApplyVolume(state);
}

void SdlMixer::Advance(double seconds) {
    clock_.Advance(seconds);
}

int SdlMixer::DeviceVolume(Channel channel) const {
    if (!open_) return -1;
    auto it = channels_.find(channel);
    // Passing -1 asks SDL_mixer for the current volume without changing it.
    return it == channels_.end() ? -1 : Mix_Volume(it->second.sdl, -1);
}

}  // namespace tt
