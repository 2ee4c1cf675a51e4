/*
 * Turns sound names into actions on audio players through one constant table. A request first
 * passes the empty-name and soundOn tests, then the table lookup, and only then needs a manager,
 * so an unknown name is ignored even when there is none. Start loads the switches from the
 * preference store, and the listener added in Awake uses the same static calls to keep the menu
 * music going. Fading out runs as a coroutine on the manager, spread over frames.
 */
#include "game/state/SoundManager.h"

#include <array>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/PreferenceStore.h"
#include "game/state/PreferenceKeys.h"

namespace tt {

namespace {

using S = SoundManager;
constexpr bool Fade = true, NoEffect = false, Yes = true, No = false;

// Rows hold member pointers, so the table depends on no manager object and each lookup reads the
// player from the current one. The array size must follow the number of rows: too many rows do not
// compile, and too few leave entries with an empty name and a null member pointer.
const std::array<S::Sound, 44> SoundTable{{
    {"Music", &S::menuMusic, NoEffect, Yes},
    {"ButtonClick", &S::buttonClick, NoEffect, Yes},
    {"PopupArrive", &S::popupArrive, NoEffect, Yes},
    {"PopupDepart", &S::popupDepart, NoEffect, Yes},
    {"SmallParticle", &S::smallParticle, NoEffect, Yes},
    {"BigParticle", &S::bigParticle, NoEffect, Yes},
    {"IceMelting", &S::iceMelting, Fade, Yes},
    {"LiquidSuck", &S::liquidSuck, Fade, Yes},
    {"CremeSound", &S::cremeTubeSound, Fade, Yes},
    {"RendgenSound", &S::rendgenSound, NoEffect, Yes},
    {"LaserSound", &S::laserSound, Fade, Yes},
    {"SpraySound", &S::spraySound, Fade, Yes},
    {"BandageSound", &S::bandageSound, NoEffect, Yes},
    {"PowderSound", &S::powderSound, Fade, Yes},
    {"PressurePumpSound", &S::pressurePumpSound, NoEffect, Yes},
    {"DryerSound", &S::dryerSound, Fade, Yes},
    {"FillingSound", &S::fillingSound, Fade, Yes},
    {"StetoscopeSound", &S::stetoscopeSound, Fade, Yes},
    {"BoneMatchedSound", &S::boneMatchedSound, NoEffect, Yes},
    {"WoundStichedSound", &S::woundStichedSound, Fade, Yes},
    {"SmallClockSound", &S::smallClockSound, Fade, Yes},
    {"CharacterSelected", &S::characterSelected, Fade, Yes},
    {"CameraSound", &S::cameraSound, NoEffect, No},
    {"SpongeSound", &S::spongeSound, Fade, Yes},
    {"GlassSound", &S::glassSound, Fade, Yes},
    {"SnowShowelSound", &S::snowShowelSound, Fade, Yes},
    {"IceHammerSound", &S::iceHammerSound, Fade, Yes},
    {"ElectroshockSound", &S::electroshockSound, Fade, Yes},
    {"ThermometerSound", &S::thermometerSound, Fade, Yes},
    {"BlanketSound", &S::blanketSound, Fade, Yes},
    {"ScissorsSound", &S::scissorsSound, Fade, Yes},
    {"DressingSound", &S::dressingSound, Fade, Yes},
    {"FruitInBlenderSound", &S::fruitInBlenderSound, Fade, Yes},
    {"WrongFruitBlenderedSound", &S::wrongFruitBlenderedSound, Fade, Yes},
    {"SyrupSound", &S::syrupSound, Fade, Yes},
    {"CharacterUnlockedSound", &S::characterUnlockedSound, Fade, Yes},
    {"PotionPuffSound", &S::potionPuffSound, NoEffect, Yes},
    {"BrushSound", &S::brushSound, Fade, Yes},
    {"PliersSound", &S::pliersSound, NoEffect, Yes},
    {"GelSound", &S::gelSound, Fade, Yes},
    {"LampSound", &S::lampSound, NoEffect, Yes},
    {"MouthwashSound", &S::mouthwashSound, Fade, Yes},
    {"RinseSound", &S::rinseSound, Fade, Yes},
    {"ToolDropSound", &S::toolDropSound, NoEffect, Yes},
}};

const S::Sound* Find(std::string_view name) {
    // Names match exactly, including case. The returned pointer leads into the constant table and
    // stays valid for the whole run.
    for (const auto& sound : SoundTable)
        if (sound.name == name) return &sound;
    return nullptr;
}

// The player a known name selects, on the first sound manager; throws when either is missing.
AudioSource& PlayerOf(const S::Sound& sound) {
    SoundManager* manager = SoundManager::Instance();
    if (!manager) throw MissingReference("SoundManager: there is no sound manager in the loaded scenes");
    AudioSource* player = (manager->*sound.player).get();
    if (!player)
        throw MissingReference("SoundManager: the player of the sound \"" + std::string(sound.name) +
                               "\" is not set");
    return *player;
}

}  // namespace

std::span<const SoundManager::Sound> SoundManager::Sounds() {
    return SoundTable;
}

SoundManager* SoundManager::Instance() {
    // The search through the scenes runs only while no manager is stored; a failed search stores
    // nothing, so the next call tries again.
    if (SoundManager* stored = instance.get()) return stored;
    Runtime* runtime = Runtime::Current();
    if (!runtime) return nullptr;
    SoundManager* found = runtime->FindObjectOfType<SoundManager>();
    if (found) instance = found;
    return found;
}

void SoundManager::PlaySound(std::string_view soundName) {
    if (soundName.empty() || soundOn != 1) return;
    if (const Sound* sound = Find(soundName)) PlayerOf(*sound).Play();
}

void SoundManager::StopSound(std::string_view soundName) {
    if (soundName.empty() || soundOn != 1) return;
    const Sound* sound = Find(soundName);
    // Tested before the player is fetched, so stopping a sound without a fade, such as "Music",
    // cannot throw for an unset player.
    if (!sound || !sound->fadesOut) return;
    AudioSource& player = PlayerOf(*sound);
    // PlayerOf has just thrown if there was no manager, so Instance is not null here. The manager
    // runs the fade, so it does not depend on the object that asked for the stop.
    Instance()->StartCoroutine(FadeOut(Ref<AudioSource>(player), FadeOutStep));
}

bool SoundManager::IsSoundPlaying(std::string_view soundName) {
    if (soundName.empty() || soundOn != 1) return false;
    const Sound* sound = Find(soundName);
    // "CameraSound" is the one row marked No: it reports false even while it plays.
    if (!sound || !sound->testable) return false;
    return PlayerOf(*sound).isPlaying();
}

Routine SoundManager::FadeOut(Ref<AudioSource> sound, float step) {
    // Always back to full volume, whatever the player had: a fade that starts during another
    // fade must not leave the player quiet for its next play.
    const float restore = 1.0f;
    for (;;) {
        // The exact comparison with 0 works because the step below clamps at 0. From volume 1 with
        // a step of 0.03, 33 steps leave about 0.01, the 34th gives 0, and the pass one frame
        // later stops the player.
        if (sound->volume() == 0) {
            sound->Stop();
            sound->SetVolume(restore);
            co_return;
        }
        sound->SetVolume(std::max(0.0f, sound->volume() - step));
        co_await NextFrame();
    }
}

void SoundManager::Awake() {
    // From creation on, so that the load of the scene that holds the sound manager counts too.
    runtime().AddSceneLoadedListener(*this, [this](Scene& scene) { OnSceneLoaded(scene.buildIndex()); });
}

void SoundManager::Start() {
    runtime().DontDestroyOnLoad(gameObject());
    PreferenceStore& prefs = runtime().prefs();
    // The presence of SoundOn decides for both switches: when it is absent, a stored MusicOn is
    // overwritten with 1 as well.
    if (!prefs.HasKey(prefkeys::SoundOn)) {
        prefs.SetInt(prefkeys::SoundOn, 1);
        prefs.SetInt(prefkeys::MusicOn, 1);
        musicOn = 1;
        soundOn = 1;
    } else {
        musicOn = prefs.GetInt(prefkeys::MusicOn);
        soundOn = prefs.GetInt(prefkeys::SoundOn);
    }
    // Without an audio system the pointer is null and this step is skipped.
    if (auto* audio = runtime().GetSystem<AudioSystem>()) audio->SetKeepScreenOn(true);
}

void SoundManager::OnSceneLoaded(int buildIndex) {
    // 1 and 2 are the menus; the level (3) keeps the menu music running under its own, muted.
    const bool menuScene = buildIndex == 1 || buildIndex == 2 || (buildIndex == 3 && soundOn == 1);
    // Playing restarts a sound from its beginning, so music that is already running is left alone
    // when the player moves between menus. With soundOn off the test reports false, but PlaySound
    // then refuses too.
    if (menuScene && !IsSoundPlaying("Music")) PlaySound("Music");
}

void SoundManager::DeclareCalls(CallTable& t) {
    // The call table gets the member wrappers, which take a std::string, under the names of the
    // static functions they forward to.
    t.Add("PlaySound", &SoundManager::PlaySoundCall);
    t.Add("StopSound", &SoundManager::StopSoundCall);
    t.Add("ToggleSound", &SoundManager::ToggleSound);
}

}  // namespace tt
