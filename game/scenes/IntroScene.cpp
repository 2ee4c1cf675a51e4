#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "game/kit/SceneKit.h"
#include "game/menus/IntroLoading.h"
#include "game/scenes/Scenes.h"
#include "game/state/GlobalVariables.h"
#include "game/state/SoundManager.h"
#include "game/state/SoundManagerBuilder.h"
#include "game/state/mainsound.h"

namespace tt {

namespace {

// The tooth rises softly into view; when it has settled the intro hands over to the splash.
ControllerPtr IntroController() {
    static const ControllerPtr controller = [] {
        auto c = std::make_shared<AnimatorController>("IntroController");
        ClipPtr rise = ClipBuilder("IntroRise", 0.9f)
                           .Alpha("Logo", {{0, 0.0f}, {0.5f, 1.0f}})
                           .Scale("Logo", {{0, 0.7f}, {0.5f, 1.04f}, {0.7f, 1.0f}}, KeyMode::Smooth)
                           .Event(0.9f, "LoadSpashScreen")
                           .Build();
        c->AddState("IntroRise", rise);
        return c;
    }();
    return controller;
}

}  // namespace

// The game state and the sound manager live through every load, with the treatment music that the
// scene changes unmute in the level; only the first scene loaded makes them.
void BuildGameState(Runtime& runtime) {
    if (SoundManager::Instance()) return;
    runtime.CreateObject("GlobalVariables").AddComponent<GlobalVariables>();
    BuildSoundManager(runtime);
    GameObject& music = runtime.CreateObject("Music");
    auto& player = music.AddComponent<AudioSource>();
    player.clipName = "TreatmentMusic";
    player.loop = true;
    player.SetMute(true);  // the menus come first
    music.AddComponent<mainsound>();
}

void BuildIntroScene(Runtime& runtime) {
    kit::MainCamera(runtime, kit::colors::Mint);
    BuildGameState(runtime);

    GameObject& canvas = kit::Canvas(runtime);
    GameObject& intro = kit::Stretch(canvas.transform(), "Intro");
    intro.AddComponent<IntroLoading>();
    kit::Picture(intro.transform(), "Logo", "logo_tooth", {0, 60}, {360, 360});
    intro.AddComponent<Animator>(IntroController());
}

}  // namespace tt
