#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Image.h"
#include "game/kit/SceneKit.h"
#include "game/menus/Home.h"
#include "game/scenes/Scenes.h"

namespace tt {

namespace {

// The dentist waves goodbye to the treatment, then the home button takes the player to the menu
// (with the menu music back on).
ControllerPtr WaveController() {
    static const ControllerPtr controller = [] {
        auto c = std::make_shared<AnimatorController>("GoodbyeController");
        c->AddState("GoodbyeWave",
                    ClipBuilder("GoodbyeWave", 1.2f)
                        .Scale("Dentist", {{0, 0.6f}, {0.3f, 1.05f}, {0.45f, 1.0f}}, KeyMode::Smooth)
                        .Rotation("Dentist", {{0.45f, 0}, {0.7f, 4}, {0.95f, -4}, {1.2f, 0}}, KeyMode::Smooth)
                        .Alpha("Ribbon", {{0, 0.0f}, {0.4f, 1.0f}})
                        .Alpha("Ribbon/Text", {{0, 0.0f}, {0.4f, 1.0f}})
                        .Event(1.2f, "HomeBtn")
                        .Build());
        return c;
    }();
    return controller;
}

}  // namespace

void BuildScene1(Runtime& runtime) {
    kit::MainCamera(runtime, kit::colors::Sky);
    GameObject& canvas = kit::Canvas(runtime);
    GameObject& background = kit::Stretch(canvas.transform(), "Background");
    kit::AddImage(background, "menu_background").raycastTarget = false;
    GameObject& goodbye = kit::Stretch(canvas.transform(), "Goodbye");
    kit::Picture(goodbye.transform(), "Dentist", "dentist", {0, 60}, {420, 630})
        .GetComponent<Image>()
        ->raycastTarget = false;
    // The goodbye on the game's ribbon, below the dentist and over the floor.
    GameObject& ribbon = kit::Picture(goodbye.transform(), "Ribbon", "title_ribbon", {0, -380}, {600, 170});
    ribbon.GetComponent<Image>()->raycastTarget = false;
    kit::Label(ribbon.transform(), "Text", "See you soon!", 44, {0, 12}, {380, 70}, kit::colors::White);
    goodbye.AddComponent<Home>();
    goodbye.AddComponent<Animator>(WaveController());
}

}  // namespace tt
