/*
 * Builds the splash as an object tree: a still background, and one stretched group that carries
 * the ribbon, the animator, the move helper and the splash behaviour. The clips find the ribbon by
 * its name below that group, so the name given here and the one in the clips must agree. The
 * controller is made on the first build and shared by later ones.
 */
#include "game/menus/SplashScene.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Image.h"
#include "game/kit/SceneKit.h"
#include "game/menus/MoveHelperSplash.h"
#include "game/scenes/Scenes.h"

namespace tt {

namespace {

// The name drops in on its ribbon over the smiling tooth of the picture, then sways gently while the
// splash counts down.
ControllerPtr SplashController() {
    static const ControllerPtr controller = [] {
        auto c = std::make_shared<AnimatorController>("SplashController");
        ClipPtr arrive = ClipBuilder("SplashArrive", 0.45f)
                             .Scale("Ribbon", {{0, 0.2f}, {0.3f, 1.08f}, {0.45f, 1.0f}}, KeyMode::Smooth)
                             .Build();
        // Both end keys stand at -2 degrees, so the loop repeats without a jump. The sway only
        // turns the ribbon; its size stays the scale of 1 that the arrival ends with.
        ClipPtr sway = ClipBuilder("SplashSway", 1.6f)
                           .Loop()
                           .Rotation("Ribbon", {{0, -2}, {0.8f, 2}, {1.6f, -2}}, KeyMode::Smooth)
                           .Build();
        c->AddState("SplashArrive", arrive);
        c->AddState("SplashSway", sway);
        c->AddTransition("SplashArrive", "SplashSway").OnEnd();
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
    GameObject& ribbon = kit::Picture(show.transform(), "Ribbon", "title_ribbon", {0, -330}, {600, 160});
    ribbon.GetComponent<Image>()->raycastTarget = false;
    kit::Label(ribbon.transform(), "Title", "Tooth Town", 70, {0, 8}, {520, 100}, kit::colors::White);
    show.AddComponent<Animator>(SplashController());
    // The whole picture drops in from above the screen while the ribbon pops up.
    auto& drop = show.AddComponent<MoveHelperSplash>();
    drop.toTransform = MoveHelperSplash::ToTransform::MoveFrom;
    // With MoveFrom this point is where the picture starts; it comes to rest where it was built.
    drop.EndPoint = glm::vec3(kit::CanvasToWorld({0, 1280}), 0);
    drop.time = 0.5f;
    drop.EaseType = EaseType::EaseOutQuad;
    show.AddComponent<SplashScene>();
}

}  // namespace tt
