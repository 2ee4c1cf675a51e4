#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/kit/LoadingCover.h"
#include "game/kit/SceneKit.h"
#include "game/menus/Home.h"
#include "game/menus/MenuManager.h"
#include "game/scenes/Scenes.h"

namespace tt {

namespace {

ControllerPtr BounceController() {
    static const ControllerPtr controller = [] {
        auto c = std::make_shared<AnimatorController>("MapBounceController");
        c->AddState("MapBounce", ClipBuilder("MapBounce", 1.6f)
                                     .Loop()
                                     .Scale("", {{0, 1.0f}, {0.8f, 1.06f}, {1.6f, 1.0f}}, KeyMode::Smooth)
                                     .Build());
        return c;
    }();
    return controller;
}

}  // namespace

// Tooth Town from above: the patients' houses, the way to the waiting room and the way home. Its
// menu manager opens no menu of its own.
void BuildMapScene(Runtime& runtime) {
    kit::MainCamera(runtime, kit::colors::Mint);
    GameObject& canvas = kit::Canvas(runtime);
    Transform& root = canvas.transform();
    auto& manager = canvas.AddComponent<MenuManager>();

    GameObject& background = kit::Stretch(root, "Background");
    kit::AddImage(background, "select_background").raycastTarget = false;
    kit::Label(root, "Title", "Tooth Town", 72, {0, -140}, {640, 110}, kit::colors::Ink, kit::anchor::Top);
    const glm::vec2 houses[] = {{-190, 250}, {190, 250}, {-190, -120}, {190, -120}};
    for (int i = 0; i < 4; ++i) {
        GameObject& house = kit::Picture(root, "Patient" + std::to_string(i + 1),
                                         "patient_" + std::to_string(i + 1), houses[i], {260, 260});
        house.GetComponent<Image>()->raycastTarget = false;
    }
    GameObject& play = kit::MakeButton(root, "PlayButton", "btn_play", {0, 90}, {260, 260}, &canvas,
                                       "PlayButtonPressed", {}, kit::anchor::Bottom);
    play.AddComponent<Animator>(BounceController());
    GameObject& home = kit::MakeButton(root, "HomeButton", "btn_home", {40, -40}, {130, 130}, nullptr, {}, {},
                                       kit::anchor::TopLeft);
    home.AddComponent<Home>();
    home.GetComponent<Button>()->AddAction(home, "HomeBtn");

    manager.loadingHolder = kit::LoadingHolder(root);
}

}  // namespace tt
