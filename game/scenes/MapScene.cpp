/*
 * Builds the map screen in one call: camera and canvas first, then everything else beneath the
 * canvas. The canvas carries the MenuManager and is the target of the play button's press, while
 * the home button answers through a Home component of its own. The decorative pictures have
 * raycastTarget off, so they don't catch presses meant for the buttons.
 */
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "game/kit/LoadingCover.h"
#include "game/kit/SceneKit.h"
#include "game/menus/Home.h"
#include "game/menus/MenuManager.h"
#include "game/scenes/Decor.h"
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
    GameObject& ribbon =
        kit::Picture(root, "TitleRibbon", "title_ribbon", {50, -110}, {480, 150}, kit::anchor::Top);
    ribbon.GetComponent<Image>()->raycastTarget = false;
    kit::Label(ribbon.transform(), "Title", "Tooth Town", 44, {0, 10}, {320, 70}, kit::colors::White);
    // The first patients at their windows: each on a card of the waiting room, seen down to the
    // shoulders through its picture window, with the name below.
    const glm::vec2 houses[] = {{-170, 230}, {170, 230}, {-170, -95}, {170, -95}};
    // Object and art names count from 1, houses and PatientNames from 0: i = 0 gives "Patient1"
    // with "patient_1" and PatientNames[0].
    for (int i = 0; i < 4; ++i) {
        GameObject& card =
            kit::Picture(root, "Patient" + std::to_string(i + 1), "card", houses[i], {231, 308});
        card.GetComponent<Image>()->raycastTarget = false;
        GameObject& window = kit::Node(card.transform(), "Window", {0, 31}, {188, 201});
        window.AddComponent<RectMask2D>();
        // Moved down by 31, the 187-high face runs from 62.5 to -124.5 about the window's centre.
        // The window ends at -100.5, so the mask cuts off the lowest 24.
        kit::Picture(window.transform(), "Face", "patient_" + std::to_string(i + 1), {0, -31}, {187, 187})
            .GetComponent<Image>()
            ->raycastTarget = false;
        kit::Label(card.transform(), "Name", decor::PatientNames[std::size_t(i)], 22, {0, -112}, {182, 40},
                   kit::colors::White);
    }
    GameObject& play = kit::MakeButton(root, "PlayButton", "btn_play", {0, 90}, {260, 260}, &canvas,
                                       "PlayButtonPressed", {}, kit::anchor::Bottom);
    play.AddComponent<Animator>(BounceController());
    // Made without a target because the receiver is the button itself, which exists only once
    // MakeButton returns. Home is added next, then the action for it.
    GameObject& home = kit::MakeButton(root, "HomeButton", "btn_home", {40, -40}, {130, 130}, nullptr, {}, {},
                                       kit::anchor::TopLeft);
    home.AddComponent<Home>();
    home.GetComponent<Button>()->AddAction(home, "HomeBtn");

    manager.loadingHolder = kit::LoadingHolder(root);
}

}  // namespace tt
