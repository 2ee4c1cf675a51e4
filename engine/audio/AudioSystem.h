#pragma once
#include <cstdint>
#include <unordered_set>

#include "engine/audio/ClipLibrary.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/NullMixer.h"
#include "engine/core/RuntimeSystem.h"

namespace tt {

class Runtime;

// The audio module in the frame loop: the link to the mixer every audio player talks to, the global
// output volume, the clip library and the "keep the screen awake" request for the backend.
//
// The mixer is advanced in the Draw phase, by the frame's unscaled time: that is after every place
// a sound can be started in a frame (per-frame callbacks, routines, animation events, late callbacks),
// so a sound started in frame N counts frame N as played, wherever in the frame it started, and
// sounds keep their length while the time scale is 0 (a paused game still plays its menu sounds).
// The same phase synthesises at most one queued clip of the library per frame.
class AudioSystem : public RuntimeSystem {
  public:
    explicit AudioSystem(Runtime& runtime);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The runtime's audio system, added when it has none. Call it while setting up, not from inside
    // another system's phase (adding a system there would disturb the runtime's walk over them).
    static AudioSystem& Ensure(Runtime& runtime);
    // The audio system of Runtime::Current(), for the game's static operations; null when none.
    static AudioSystem* Current();

    // The backend's mixer (not owned; it must outlive this system or be unset first). Null switches
    // back to the system's own headless mixer. The channels of the old mixer are closed; players open
    // a channel on the new one at their next call, so sounds that were playing stop.
    void SetMixer(Mixer* mixer);
    Mixer& mixer() { return *mixer_; }
    // The system's own headless mixer; it is the one in use while no mixer is set.
    NullMixer& ownMixer() { return ownMixer_; }
    bool usingOwnMixer() const { return mixer_ == &ownMixer_; }

    // The global output volume over every player, 0..1; silences without stopping anything.
    void SetMasterVolume(float volume);
    float masterVolume() const { return masterVolume_; }

    // Asks the backend to keep the display from sleeping while the game runs.
    void SetKeepScreenOn(bool keep) { keepScreenOn_ = keep; }
    bool keepScreenOn() const { return keepScreenOn_; }

    // Reads recipes from the runtime's resources at the time a clip is first asked for.
    ClipLibrary& clips() { return clips_; }

    void Draw(Runtime& runtime) override;

    // ---- For audio players
    // Channels come and go with the mixer they were opened on; a player whose generation no longer
    // matches opens a new one.
    Mixer::Channel OpenChannel();
    void CloseChannel(Mixer::Channel channel);
    std::uint64_t mixerGeneration() const { return generation_; }
    int openChannelCount() const { return int(open_.size()); }

  private:
    NullMixer ownMixer_;
    Mixer* mixer_ = &ownMixer_;
    std::uint64_t generation_ = 1;
    std::unordered_set<Mixer::Channel> open_;
    float masterVolume_ = 1;
    bool keepScreenOn_ = false;
    ClipLibrary clips_;
};

}  // namespace tt
