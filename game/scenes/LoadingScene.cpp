/*
 * Builds the loading screen as a picture stretched over the canvas with a turning spinner on it,
 * and leaves moving on to the SceneSwitch attached to the cover.
 */
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Image.h"
#include "game/kit/SceneKit.h"
#include "game/menus/SceneSwitch.h"
#include "game/scenes/Scenes.h"

namespace tt {

namespace {

ControllerPtr SpinController() {
    // Built on the first call and kept, so each later build of the scene shares this controller.
    static const ControllerPtr controller = [] {
        auto c = std::make_shared<AnimatorController>("LoadingSceneSpinController");
        // One full turn takes 1.2 seconds; -360 looks the same as 0, so the loop restarts without
        // a visible jump.
        c->AddState(
            "LoadingSceneSpin",
            ClipBuilder("LoadingSceneSpin", 1.2f).Loop().Rotation("", {{0, 0}, {1.2f, -360}}).Build());
        return c;
    }();
    return controller;
}

}  // namespace

// A short stop behind the loading cover on the way back to the main menu.
void BuildLoadingScene(Runtime& runtime) {
    kit::MainCamera(runtime, kit::colors::Lilac);
    GameObject& canvas = kit::Canvas(runtime);
    GameObject& cover = kit::Stretch(canvas.transform(), "Cover");
    kit::AddImage(cover, "loading_cover").raycastTarget = false;
    GameObject& spinner =
        kit::Picture(cover.transform(), "Spinner", "loading_spinner", {0, -380}, {160, 160});
    spinner.GetComponent<Image>()->raycastTarget = false;
    spinner.AddComponent<Animator>(SpinController());
    cover.AddComponent<SceneSwitch>().time = 1;
}

}  // namespace tt
