#pragma once
#include <span>
#include <string>
#include <string_view>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/RunStatics.h"

namespace tt {

// Plays, stops and tests the game's sounds by name. Each sound name selects one audio player of
// the sound manager; playing a name restarts that player from the beginning. The operations are
// static and always go to the sound manager found first (`Instance`), which survives scene loads
// once it has started. It also starts the menu music after scene loads and keeps the screen awake.
//
// Player volumes stay at 1: a fade-out always restores 1, so loudness belongs in the clips.
class SoundManager : public Behaviour<SoundManager> {
  public:
    static constexpr float FadeOutStep = 0.03f;

    // Effects switch: play, stop and test act only while it is 1. Loaded from "SoundOn" at start.
    TT_RUN_STATIC(int, soundOn, 1);
    // Music switch, loaded from "MusicOn" at start; nothing consults it.
    TT_RUN_STATIC(int, musicOn, 1);
    TT_RUN_STATIC(Ref<SoundManager>, instance);

    Ref<AudioSource> menuMusic, buttonClick, popupArrive, popupDepart, smallParticle, bigParticle, iceMelting,
        liquidSuck, cremeTubeSound, rendgenSound, laserSound, spraySound, bandageSound, powderSound,
        pressurePumpSound, dryerSound, fillingSound, stetoscopeSound, boneMatchedSound, woundStichedSound,
        smallClockSound, characterSelected, cameraSound, spongeSound, glassSound, snowShowelSound,
        iceHammerSound, electroshockSound, thermometerSound, blanketSound, scissorsSound, dressingSound,
        fruitInBlenderSound, wrongFruitBlenderedSound, syrupSound, characterUnlockedSound, potionPuffSound;
    // Tools with a sound of their own, and the soft sound of a tool let go where it does nothing.
    Ref<AudioSource> brushSound, pliersSound, gelSound, lampSound, mouthwashSound, rinseSound, toolDropSound;

    // One row of the sound table: the name, the player it selects, whether StopSound fades it out
    // (otherwise stopping does nothing) and whether IsSoundPlaying knows it (otherwise false).
    struct Sound {
        std::string_view name;
        Ref<AudioSource> SoundManager::*player;
        bool fadesOut;
        bool testable;
    };
    static std::span<const Sound> Sounds();

    // Names outside the table are ignored. A missing sound manager or an unset player throws
    // MissingReference, which ends the caller's callback with a logged error.
    static void PlaySound(std::string_view soundName);
    static void StopSound(std::string_view soundName);
    static bool IsSoundPlaying(std::string_view soundName);

    // The stored instance, else the first sound manager of the loaded scenes (stored from then on);
    // null when there is none.
    static SoundManager* Instance();

    // Lowers the player's volume by `step` now and once per frame; at 0 it stops the player and
    // puts its volume back to 1.
    static Routine FadeOut(Ref<AudioSource> sound, float step);

    // Kept for buttons bound to it; the player's sound switch lives in the menus.
    void ToggleSound() {}

    void Awake() override;
    void Start() override;

    static void DeclareCalls(CallTable& t);

  private:
    void OnSceneLoaded(int buildIndex);
    void PlaySoundCall(const std::string& soundName) { PlaySound(soundName); }
    void StopSoundCall(const std::string& soundName) { StopSound(soundName); }
};

}  // namespace tt
