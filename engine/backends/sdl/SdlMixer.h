#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/audio/NullMixer.h"

struct Mix_Chunk;

namespace tt {

// The mixer on a sound device, through SDL2_mixer: 44100 Hz, 16-bit, mono or stereo. Each Mixer
// channel plays on an SDL_mixer channel of its own (more are allocated as players appear); clips are
// converted once to the device's format and kept while some player still holds the clip. A long
// looping clip (music) is converted as it plays instead: a whole copy in the device's format would
// be many times the clip (17 MB for 96 s of 11 kHz music played in stereo).
//
// Whether a channel plays is answered on the game's clock (Advance), exactly as the headless mixer
// answers it, never from the device: the device plays in real time, and a run on a fixed clock (a
// replay, a self-played run going faster than shown) must take the same turns as without sound.
//
// When no device can be opened (no sound card, a server, CI) it logs one warning and is silent. The
// device is process-wide: while one SdlMixer holds it, a second one is silent too.
class SdlMixer : public Mixer {
  public:
    explicit SdlMixer(int outputChannels = 2);
    ~SdlMixer() override;
    SdlMixer(const SdlMixer&) = delete;
    SdlMixer& operator=(const SdlMixer&) = delete;

    // True while sound goes to a device; false when silent.
    bool deviceOpen() const { return open_; }
    // What the device accepted (0 when silent).
    int deviceFrequency() const { return frequency_; }
    int deviceChannels() const { return outputChannels_; }

    Channel OpenChannel() override;
    void CloseChannel(Channel channel) override;
    void Play(Channel channel, AudioClipPtr clip, bool loop) override;
    void Stop(Channel channel) override;
    bool IsPlaying(Channel channel) const override;
    void SetVolume(Channel channel, float volume) override;
    void SetMuted(Channel channel, bool muted) override;
    void SetMasterVolume(float volume) override;
    void Advance(double seconds) override;

    // The SDL_mixer volume (0..128) a channel is set to now, for checks; -1 when it is not open.
    int DeviceVolume(Channel channel) const;
    // Converted clips held now.
    int cachedClipCount() const { return int(chunks_.size()); }
    // Looping clips longer than this are converted as they play.
    static constexpr double StreamedLoopLength = 10;
    struct Stream;

  private:
    struct ChannelState {
        int sdl = -1;  // SDL_mixer channel index
        AudioClipPtr clip;
        float volume = 1;
        bool muted = false;
    };
    struct Converted {
        std::weak_ptr<const AudioClip> clip;
        std::vector<std::uint8_t> data;  // the chunk points into this
        Mix_Chunk* chunk = nullptr;
    };

    Mix_Chunk* ChunkFor(const AudioClipPtr& clip);
    // Sets the channel up to convert the clip as it plays; the silent loop to play under it, or null
    // when that cannot be done (the clip is then converted whole).
    Mix_Chunk* StreamOn(int sdl, const AudioClipPtr& clip);
    void DropUnusedChunks();
    void ApplyVolume(const ChannelState& state) const;
    int TakeSdlChannel();

    // The channels and their time, on the game's clock; the device only sounds them.
    NullMixer clock_{false};
    bool open_ = false;
    bool ownsSubsystem_ = false;
    bool warnedPlayFailure_ = false;
    int frequency_ = 0;
    int outputChannels_ = 0;
    std::uint16_t format_ = 0;
    float master_ = 1;
    std::unordered_map<Channel, ChannelState> channels_;
    std::vector<int> freeSdl_;
    int allocatedSdl_ = 0;
    int usedSdl_ = 0;
    std::unordered_map<std::uint64_t, std::unique_ptr<Converted>> chunks_;
    std::vector<std::uint8_t> silence_;  // a short silent loop in the device's format
    Mix_Chunk* silentChunk_ = nullptr;
};

}  // namespace tt
