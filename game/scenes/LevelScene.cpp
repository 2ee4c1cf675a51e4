#include <algorithm>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/menus/ClickedDetactorAds.h"
#include "game/menus/Menu.h"
#include "game/menus/MenuManager.h"
#include "game/menus/Paused_Menu.h"
#include "game/scenes/LoadingCover.h"
#include "game/scenes/MenuPanel.h"
#include "game/scenes/SceneKit.h"
#include "game/scenes/Scenes.h"
#include "game/state/GlobalVariables.h"
#include "game/state/PreferenceKeys.h"

namespace tt {

namespace {

// World pictures at this many pixels per unit show at their canvas size (a world unit is 128
// canvas units at the reference screen).
constexpr float WorldPixelsPerUnit = 128;
// The pause panel waits this far above the level; the camera goes up to it while paused.
constexpr glm::vec3 PausePanelPlace{0, 20, 0};

ControllerPtr PatientController() {
    static const ControllerPtr controller = [] {
        auto c = std::make_shared<AnimatorController>("WaitingPatientController");
        c->AddState("PatientWaiting", ClipBuilder("PatientWaiting", 2.0f)
                                          .Loop()
                                          .PositionY("", {{0, 40}, {1.0f, 56}, {2.0f, 40}}, KeyMode::Smooth)
                                          .Build());
        return c;
    }();
    return controller;
}

GameObject& WorldSprite(Runtime& runtime, Transform& parent, const std::string& name, const char* art,
                        glm::vec2 position, int order, glm::vec4 color = kit::colors::White) {
    GameObject& o = runtime.CreateObject(name, &parent);
    o.transform().SetLocalPosition({position, 0});
    auto& renderer = o.AddComponent<SpriteRenderer>(kit::Art(runtime, art, WorldPixelsPerUnit));
    renderer.sortingOrder = order;
    renderer.color = color;
    return o;
}

GameObject& WorldButton(Runtime& runtime, Transform& panel, const std::string& name, const char* art,
                        glm::vec2 position, GameObject& target, const char* operation) {
    GameObject& o = WorldSprite(runtime, panel, name, art, position, 12);
    auto& detector = o.AddComponent<ClickedDetactorAds>();
    detector.TragetObject = target;
    detector.SendMessageToTraget = operation;
    return o;
}

// "RewardedVideoCaller": the pause opener, with the pause panel as its third child.
Paused_Menu& PausePanel(Runtime& runtime, GameObject& pauseButton) {
    GameObject& caller = runtime.CreateObject("RewardedVideoCaller");
    caller.transform().SetLocalPosition(PausePanelPlace);
    runtime.CreateObject("RewardedVideoOffer", &caller.transform()).SetActive(false);
    runtime.CreateObject("RewardedVideoReward", &caller.transform()).SetActive(false);
    GameObject& panel = runtime.CreateObject("PausePanel", &caller.transform());
    auto& pause = panel.AddComponent<Paused_Menu>();
    auto& opener = caller.AddComponent<PauseOpener>();
    opener.pausePanel = pause;

    Transform& t = panel.transform();
    WorldSprite(runtime, t, "Backdrop", "menu_background", {0, 0}, 0, kit::colors::Lilac);
    WorldSprite(runtime, t, "Panel", "popup_panel", {0, -0.3f}, 10);
    WorldSprite(runtime, t, "Badge", "logo_tooth", {0, 2.6f}, 11).transform().SetLocalScale({0.45f, 0.45f, 1});

    GameObject& resume = WorldButton(runtime, t, "Resume", "btn_resume", {0, 0.55f}, panel, "PanelOff");
    resume.transform().SetLocalScale({1.25f, 1.25f, 1});
    GameObject& home = WorldButton(runtime, t, "Home", "btn_home", {-1.55f, -1.5f}, panel, "Home_Fun");
    GameObject& restart = WorldButton(runtime, t, "Restart", "btn_restart", {0, -1.5f}, panel, "Restart_Fun");
    // Each face offers the other state: "SoundOn" shows while the sound is off.
    GameObject& soundOn = WorldButton(runtime, t, "SoundOn", "btn_sound_off", {1.55f, -1.5f}, panel, "enable_sounds");
    GameObject& soundOff =
        WorldButton(runtime, t, "SoundOff", "btn_sound_on", {1.55f, -1.5f}, panel, "Disable_sounds");
    for (GameObject* small : {&home, &restart, &soundOn, &soundOff}) small->transform().SetLocalScale({0.9f, 0.9f, 1});
    const bool soundIsOn = runtime.prefs().GetInt(prefkeys::Sounds) != 0;
    soundOn.SetActive(!soundIsOn);
    soundOff.SetActive(soundIsOn);

    pause.Buttons = {resume, home, restart, soundOn, soundOff};
    pause.soundOn = soundOn;
    pause.soundOff = soundOff;
    pause.pauseBtn = pauseButton;
    panel.SetActive(false);
    return pause;
}

}  // namespace

// The treatment's place: the chosen patient waits in the chair, with the pause button and its panel
// and the button to the next patient. The treatment itself is built here once it arrives.
void BuildLevelScene(Runtime& runtime) {
    kit::MainCamera(runtime, kit::colors::Mint);
    GameObject& canvas = kit::Canvas(runtime);
    Transform& root = canvas.transform();
    auto& manager = canvas.AddComponent<MenuManager>();

    GameObject& background = kit::Stretch(root, "Background");
    kit::AddImage(background, "select_background").raycastTarget = false;

    GameObject& menu = MenuPanel(root, "LevelMenu");
    Transform& content = *menu.transform().Find("AnimationHolder");
    const int patient = std::clamp(GlobalVariables::selectedCharacterIndex, 0, 7) + 1;
    GameObject& waiting = kit::Picture(content, "Patient", "patient_" + std::to_string(patient), {0, 40}, {520, 520});
    waiting.GetComponent<Image>()->raycastTarget = false;
    waiting.AddComponent<Animator>(PatientController());
    GameObject& ribbon = kit::Picture(content, "Ribbon", "title_ribbon", {0, -310}, {520, 140});
    ribbon.GetComponent<Image>()->raycastTarget = false;
    kit::Label(ribbon.transform(), "Hello", "Open wide!", 56, {0, 8}, {460, 90}, kit::colors::White);

    GameObject& pauseButton = kit::Picture(content, "PauseButton", "btn_pause", {40, -40}, {130, 130},
                                           kit::anchor::TopLeft);
    auto& detector = pauseButton.AddComponent<ClickedDetactorAds>();
    detector.SendMessageToTraget = "OpenPause";
    kit::MakeButton(content, "NextButton", "btn_next", {-40, 40}, {150, 150}, &canvas, "GoToNextPatient", {},
                    kit::anchor::BottomRight);

    kit::Stretch(root, "PopUps");
    GameObject& holder = kit::LoadingHolder(root);

    Paused_Menu& pause = PausePanel(runtime, pauseButton);
    detector.TragetObject = pause.transform().parent()->gameObject();

    manager.currentMenu = menu.GetComponent<Menu>();
    manager.loadingHolder = holder;
}

}  // namespace tt
