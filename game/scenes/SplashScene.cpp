#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Image.h"
#include "game/menus/SplashScene.h"
#include "game/scenes/SceneKit.h"
#include "game/scenes/Scenes.h"

namespace tt {

namespace {

// The tooth pops in and then bobs gently while the splash counts down.
ControllerPtr SplashController() {
    static const ControllerPtr controller = [] {
        auto c = std::make_shared<AnimatorController>("SplashController");
        ClipPtr arrive = ClipBuilder("SplashArrive", 0.5f)
                             .Scale("Logo", {{0, 0.3f}, {0.35f, 1.08f}, {0.5f, 1.0f}}, KeyMode::Smooth)
                             .Alpha("Title", {{0, 0.0f}, {0.2f, 0.0f}, {0.5f, 1.0f}})
                             .Build();
        ClipPtr bob = ClipBuilder("SplashBob", 1.6f)
                          .Loop()
                          .PositionY("Logo", {{0, 120}, {0.8f, 140}, {1.6f, 120}}, KeyMode::Smooth)
                          .Rotation("Logo", {{0, -3}, {0.8f, 3}, {1.6f, -3}}, KeyMode::Smooth)
                          .Build();
        c->AddState("SplashArrive", arrive);
        c->AddState("SplashBob", bob);
        c->AddTransition("SplashArrive", "SplashBob").OnEnd();
        return c;
    }();
    return controller;
}

}  // namespace

void BuildSplashScene(Runtime& runtime) {
    kit::MainCamera(runtime, kit::colors::Sky);
    GameObject& canvas = kit::Canvas(runtime);
    GameObject& background = kit::Stretch(canvas.transform(), "Background");
    kit::AddImage(background, "splash_background").raycastTarget = false;

    GameObject& show = kit::Stretch(canvas.transform(), "Splash");
    kit::Picture(show.transform(), "Logo", "logo_tooth", {0, 120}, {420, 420});
    kit::Label(show.transform(), "Title", "Tooth Town", 84, {0, -200}, {640, 120}, kit::colors::Ink);
    show.AddComponent<Animator>(SplashController());
    show.AddComponent<SplashScene>();
}

}  // namespace tt
