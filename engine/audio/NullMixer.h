#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/Mixer.h"

namespace tt {

// The headless mixer: plays nothing aloud but keeps time, so a clip counts as playing for exactly its
// length after Play (forever when looping, until Stop), and remembers every Play so tests can ask
// which sounds played and when.
class NullMixer : public Mixer {
  public:
    // Without history it only keeps time (the clock behind a sound device's mixer, which runs for
    // as long as the game does).
    explicit NullMixer(bool remember = true) : keepHistory(remember) {}

    struct PlayRecord {
        Channel channel;
        std::string clipName;
        double time;  // mixer clock at the Play call
        bool loop;
    };

    Channel OpenChannel() override;
    void CloseChannel(Channel channel) override;
    void Play(Channel channel, AudioClipPtr clip, bool loop) override;
    void Stop(Channel channel) override;
    bool IsPlaying(Channel channel) const override;
    void SetVolume(Channel channel, float volume) override;
    void SetMuted(Channel channel, bool muted) override;
    bool PlaysSamples() const override { return false; }
    void SetMasterVolume(float volume) override;
    void Advance(double seconds) override;

    double Now() const { return now; }
    bool IsOpen(Channel channel) const { return channels.contains(channel); }
    // 1 and false for channels that are not open.
    float Volume(Channel channel) const;
    bool IsMuted(Channel channel) const;
    float MasterVolume() const { return masterVolume; }
    // Name of the clip the channel plays now; empty when it plays nothing.
    std::string PlayingClip(Channel channel) const;

    const std::vector<PlayRecord>& History() const { return history; }
    // How many times a clip of that name was started.
    int PlayCount(std::string_view clipName) const;
    void ClearHistory() { history.clear(); }

  private:
    struct ChannelState {
        AudioClipPtr clip;
        bool loop = false;
        std::int64_t startSample = 0;
        float volume = 1;
        bool muted = false;
    };
    const ChannelState* Find(Channel channel) const;
    ChannelState* Find(Channel channel);

    std::unordered_map<Channel, ChannelState> channels;
    std::vector<PlayRecord> history;
    bool keepHistory;
    Channel nextChannel = 1;
    double now = 0;
    float masterVolume = 1;
};

}  // namespace tt
