/*
 * Fills a SoundManager in one pass over its sound table: a root object gets the manager, and every
 * table row gets a child object with an audio source, which is stored in the manager field that
 * the row points to. The clip names are gathered on the way and queued together once all players
 * exist. The looping list is shared with callers through LoopingSounds, so the players and the
 * code that must stop them read the same names.
 */
#include "game/state/SoundManagerBuilder.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Runtime.h"
#include "game/state/SoundManager.h"

namespace tt {

namespace {
constexpr std::array<std::string_view, 17> Looping{
    "Music",          "IceMelting",   "LiquidSuck",        "CremeSound",   "LaserSound",
    "SpraySound",     "PowderSound",  "DryerSound",        "FillingSound", "StetoscopeSound",
    "SpongeSound",    "BlanketSound", "ElectroshockSound", "BrushSound",   "GelSound",
    "MouthwashSound", "RinseSound",
};
}  // namespace

std::span<const std::string_view> LoopingSounds() {
    return Looping;
}

SoundManager& BuildSoundManager(Runtime& runtime, Transform* parent) {
    AudioSystem& audio = AudioSystem::Ensure(runtime);
    GameObject& root = runtime.CreateObject("SoundManager", parent);
    SoundManager& manager = root.AddComponent<SoundManager>();
    std::vector<std::string> clips;
    for (const SoundManager::Sound& sound : SoundManager::Sounds()) {
        std::string objectName = sound.name == "Music" ? "MainSound" : std::string(sound.name);
        GameObject& child = runtime.CreateObject(objectName, &root.transform());
        AudioSource& player = child.AddComponent<AudioSource>();
        player.clipName = std::string(sound.name);
        player.loop = std::find(Looping.begin(), Looping.end(), sound.name) != Looping.end();
        player.playOnAwake = false;
        // The table row holds a pointer to member, so a new sound needs a manager field as well as
        // a name.
        manager.*sound.player = player;
        clips.push_back(player.clipName);
    }
    // Without resources every clip would only be a warning and a moment of silence.
    if (runtime.hasResources()) audio.clips().Queue(clips);
    return manager;
}

}  // namespace tt
