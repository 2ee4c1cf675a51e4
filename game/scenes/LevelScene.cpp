#include <algorithm>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/kit/LoadingCover.h"
#include "game/kit/SceneKit.h"
#include "game/level/CameraFlash.h"
#include "game/level/ItemStrip.h"
#include "game/level/LevelAnimations.h"
#include "game/level/LevelManager.h"
#include "game/level/PhaseArrowHint.h"
#include "game/menus/ClickedDetactorAds.h"
#include "game/menus/Menu.h"
#include "game/menus/MenuManager.h"
#include "game/menus/Paused_Menu.h"
#include "game/scenes/LevelBuilder.h"
#include "game/scenes/LevelLayout.h"
#include "game/scenes/MenuPanel.h"
#include "game/scenes/PromoPanels.h"
#include "game/scenes/Scenes.h"
#include "game/state/GlobalVariables.h"
#include "game/state/PreferenceKeys.h"
#include "game/tools/IdleHint.h"

namespace tt {

namespace {

// The pause panel's canvas: drawn over the level's and nearer the camera, so that its buttons take a
// tap before anything of the treatment under them.
constexpr int PauseCanvasOrder = 10;
constexpr float PauseCanvasDistance = 50;
// The phase arrows' place (the bar below says why), 64 units clear of the side even while pulsing.
constexpr float PhaseArrowX = 235;
constexpr float PhaseArrowY = -396;

GameObject& PauseButtonFace(Transform& panel, const std::string& name, const char* art, glm::vec2 position,
                            float size, GameObject& target, const char* operation) {
    GameObject& o = kit::Picture(panel, name, art, position, {size, size});
    auto& detector = o.AddComponent<ClickedDetactorAds>();
    detector.TragetObject = target;
    detector.SendMessageToTraget = operation;
    return o;
}

// "RewardedVideoCaller": the pause opener, with the pause panel as its third child. The panel is a
// canvas of its own in front of the camera, low on the screen: the patient's face stays in sight
// behind a soft shade.
Paused_Menu& PausePanel(Runtime& runtime, GameObject& pauseButton) {
    GameObject& caller = runtime.CreateObject("RewardedVideoCaller");
    runtime.CreateObject("RewardedVideoOffer", &caller.transform()).SetActive(false);
    runtime.CreateObject("RewardedVideoReward", &caller.transform()).SetActive(false);
    GameObject& panel = runtime.CreateObjectWith<RectTransform>("PausePanel", &caller.transform());
    auto& canvas = panel.AddComponent<Canvas>();
    canvas.sortingOrder = PauseCanvasOrder;
    canvas.planeDistance = PauseCanvasDistance;
    auto& pause = panel.AddComponent<Paused_Menu>();
    auto& opener = caller.AddComponent<PauseOpener>();
    opener.pausePanel = pause;

    Transform& t = panel.transform();
    // The shade takes the presses that would otherwise reach the treatment's tools.
    GameObject& shade = kit::Stretch(t, "Backdrop");
    kit::AddImage(shade, "", {0.10f, 0.08f, 0.16f, 0.45f});
    Image& card = *kit::Picture(t, "Panel", "popup_panel", {0, -255}, {600, 440}).GetComponent<Image>();
    card.raycastTarget = false;
    card.preserveAspect = false;
    kit::Picture(t, "Badge", "logo_tooth", {-225, -95}, {100, 100}).GetComponent<Image>()->raycastTarget =
        false;

    GameObject& resume = PauseButtonFace(t, "Resume", "btn_resume", {0, -160}, 180, panel, "PanelOff");
    GameObject& home = PauseButtonFace(t, "Home", "btn_home", {-185, -365}, 150, panel, "Home_Fun");
    GameObject& restart = PauseButtonFace(t, "Restart", "btn_restart", {0, -365}, 150, panel, "Restart_Fun");
    // Each face offers the other state: "SoundOn" shows while the sound is off.
    GameObject& soundOn =
        PauseButtonFace(t, "SoundOn", "btn_sound_off", {185, -365}, 150, panel, "enable_sounds");
    GameObject& soundOff =
        PauseButtonFace(t, "SoundOff", "btn_sound_on", {185, -365}, 150, panel, "Disable_sounds");
    const bool soundIsOn = runtime.prefs().GetInt(prefkeys::Sounds) != 0;
    soundOn.SetActive(!soundIsOn);
    soundOff.SetActive(soundIsOn);

    pause.Buttons = {resume, home, restart, soundOn, soundOff};
    pause.soundOn = soundOn;
    pause.soundOff = soundOff;
    pause.pauseBtn = pauseButton;
    // The large promotion panel shows while the game stands still, above the pause panel's badge.
    GameObject& promo = promopanels::Large(runtime, t);
    // Inside the panel's canvas its own canvas is laid out as a child: the whole screen.
    RectTransform& promoCanvas = kit::Rect(promo.transform().parent()->gameObject());
    promoCanvas.SetAnchors({0, 0}, {1, 1});
    promoCanvas.SetOffsetMin({0, 0});
    promoCanvas.SetOffsetMax({0, 0});
    panel.SetActive(false);
    return pause;
}

ControllerPtr ZoomController() {
    static const ControllerPtr controller = [] {
        using namespace levelscene;
        auto c = std::make_shared<AnimatorController>("CharacterHolderController");
        c->AddState("CharacterHolderIdle", ClipBuilder("CharacterHolderIdle", 0.01f).Build());
        c->AddState("CharacterZoomAnimation",
                    ClipBuilder("CharacterZoomAnimation", 0.9f)
                        .Scale("", {{0, 1.0f}, {0.9f, Zoom}}, KeyMode::Smooth)
                        .PositionY("", {{0, HolderY}, {0.9f, ZoomedHolderY}}, KeyMode::Smooth)
                        .Build());
        return c;
    }();
    return controller;
}

// A gentle bob for the hints and the buttons that wait for a press.
ControllerPtr BobController(const std::string& name, float y) {
    auto c = std::make_shared<AnimatorController>(name + "Controller");
    c->AddState(name + "Bob", ClipBuilder(name + "Bob", 1.0f)
                                  .Loop()
                                  .PositionY("", {{0, y}, {0.5f, y + 18}, {1.0f, y}}, KeyMode::Smooth)
                                  .Build());
    return c;
}

ControllerPtr PulseController(const std::string& name) {
    auto c = std::make_shared<AnimatorController>(name + "Controller");
    c->AddState(name + "Pulse", ClipBuilder(name + "Pulse", 1.0f)
                                    .Loop()
                                    .Scale("", {{0, 1.0f}, {0.5f, 1.1f}, {1.0f, 1.0f}}, KeyMode::Smooth)
                                    .Build());
    return c;
}

GameObject& Confetti(Runtime& runtime, Transform& root) {
    GameObject& o = kit::Node(root, "SuccessParticle", {0, 260}, {10, 10});
    auto& p = o.AddComponent<ParticleSystem>();
    p.playOnAwake = false;
    p.loop = false;
    p.duration = 0.4f;
    p.burstCount = 48;
    p.rateOverTime = 0;
    p.maxParticles = 64;
    p.startLifetime = 1.8f;
    p.startSpeed = 6;
    p.direction = 90;
    p.spreadAngle = 70;
    p.gravity = {0, -7};
    p.startSize = 0.36f;
    p.emitRadius = 0.6f;
    p.sizeOverLife = {1, 0.8f};
    p.colorOverLifeEnd = {1, 1, 1, 0};
    p.sprite = kit::Art(runtime, "confetti_3", 256);
    p.sortingOrder = 80;
    return o;
}

// The photo once it is taken: framed, with a glow and sparkles behind it, dropping in over the patient
// above the next-patient button.
constexpr glm::vec2 PhotoFramePlace{0, 190};
constexpr float PhotoFrameSide = 440;
constexpr float PhotoSide = 360;  // under the frame's window, which shows 348 of it
const std::array<glm::vec2, 4> SparklePlaces{{{-215, 190}, {220, 150}, {-200, -170}, {210, -205}}};

ControllerPtr PhotoFrameController() {
    static const ControllerPtr controller = [] {
        auto c = std::make_shared<AnimatorController>("PhotoFrameController");
        ClipBuilder show(CameraFlash::FrameShowState, 0.7f);
        show.Alpha("Dim", {{0, 0}, {0.4f, kit::colors::Dim.a}})
            .Scale("Picture", {{0, 0.2f}, {0.3f, 1.1f}, {0.45f, 0.96f}, {0.7f, 1.0f}}, KeyMode::Smooth)
            .Rotation("Picture", {{0, -14}, {0.3f, 4}, {0.5f, -3}, {0.7f, -2}}, KeyMode::Smooth)
            .Scale("Picture/Glow", {{0, 0.4f}, {0.7f, 1.0f}}, KeyMode::Smooth);
        ClipBuilder stay("PhotoFrameStay", 2.4f);
        stay.Loop()
            .Rotation("Picture", {{0, -2}, {1.2f, 2}, {2.4f, -2}}, KeyMode::Smooth)
            .Rotation("Picture/Glow", {{0, 0}, {2.4f, 30}});
        for (std::size_t i = 0; i < SparklePlaces.size(); ++i) {
            const std::string path = "Picture/Sparkle" + std::to_string(i + 1);
            const float at = 0.6f * float(i);
            show.Scale(path, {{0, 0}, {0.4f, 0}, {0.7f, 1}}, KeyMode::Smooth);
            stay.Scale(path, {{0, 1}, {at, 1}, {at + 0.3f, 1.35f}, {at + 0.6f, 1}, {2.4f, 1}},
                       KeyMode::Smooth);
        }
        c->AddState(CameraFlash::FrameShowState, show.Build());
        c->AddState("PhotoFrameStay", stay.Build());
        c->AddTransition(CameraFlash::FrameShowState, "PhotoFrameStay").OnEnd();
        return c;
    }();
    return controller;
}

// Built before the next-patient button, so the dim behind the photo leaves the button bright.
GameObject& PhotoFrame(Transform& content) {
    GameObject& holder = kit::Stretch(content, "PhotoFrame");
    GameObject& dim = kit::Stretch(holder.transform(), "Dim");
    kit::AddImage(dim, "", kit::colors::Dim);
    GameObject& frame =
        kit::Node(holder.transform(), "Picture", PhotoFramePlace, {PhotoFrameSide, PhotoFrameSide});
    kit::Picture(frame.transform(), "Glow", "success_burst", {0, 0}, {640, 640});
    for (std::size_t i = 0; i < SparklePlaces.size(); ++i)
        kit::Picture(frame.transform(), "Sparkle" + std::to_string(i + 1), "sparkle", SparklePlaces[i],
                     {110, 110});
    kit::Picture(frame.transform(), "Photo", "", {0, 0}, {PhotoSide, PhotoSide});
    kit::Picture(frame.transform(), "Frame", "photo_frame", {0, 0}, {PhotoFrameSide, PhotoFrameSide});
    for (Image* image : holder.GetComponentsInChildren<Image>(true)) image->raycastTarget = false;
    holder.AddComponent<Animator>(PhotoFrameController());
    holder.SetActive(false);
    return holder;
}

}  // namespace

namespace levelscene {

// The treatment: every patient and every item of every patient, which the level controller turns
// into the selected patient's treatment when the scene starts. The patient waits with the mouth
// closed; the open-mouth button zooms in, opens the mouth and brings the item strip in. The strip
// holds three pages side by side that slide under the phase buttons; the camera button on the last
// page takes the photo, and the next-patient button goes back to the selection. The pause button
// opens the pause panel at any time.
LevelManager& BuildLevel(Runtime& runtime, const LevelDesign& design) {
    BuildGameState(runtime);
    kit::MainCamera(runtime, kit::colors::Mint);
    GameObject& canvas = kit::Canvas(runtime);
    Transform& root = canvas.transform();
    auto& manager = canvas.AddComponent<MenuManager>();
    GameObject& levelObject = runtime.CreateObject("LevelManager");

    // Everything the pause panel hides is on the level's menu.
    GameObject& menu = MenuPanel(root, "LevelMenu");
    Transform& content = *menu.transform().Find("AnimationHolder");
    GameObject& background = kit::Stretch(content, "Background");
    kit::AddImage(background, "select_background").raycastTarget = false;

    // The patient, and the spots of the mouth over it.
    GameObject& holder = kit::Node(content, "CharacterHolder", {0, HolderY}, {10, 10});
    holder.AddComponent<Animator>(ZoomController());
    GameObject& injuries = kit::Stretch(content, "Injuries");

    GameObject& openMouth = kit::MakeButton(content, "OpenMouthButton", "btn_open_mouth", {0, -330},
                                            {230, 230}, &levelObject, "OpenMouth");
    openMouth.AddComponent<Animator>(PulseController("OpenMouthButton"));
    GameObject& hint = kit::Picture(content, "StartGameHandClick", "hand_pointer", {95, -420}, {110, 110});
    hint.GetComponent<Image>()->raycastTarget = false;
    hint.AddComponent<Animator>(BobController("StartGameHandClick", -420));

    GameObject& clock = kit::Node(content, "Clock", {-250, 420}, {130, 130});
    GameObject& face = kit::Node(clock.transform(), "ClockFace", {0, 0}, {130, 130});
    kit::AddImage(face, "tool_clock").raycastTarget = false;
    face.AddComponent<Animator>(level::ClockController());
    GameObject& hand = kit::Node(face.transform(), "Hand", {0, 0}, {8, 8});
    GameObject& needle = kit::Node(hand.transform(), "Needle", {0, 22}, {8, 44});
    kit::AddImage(needle, "", kit::colors::Ink).raycastTarget = false;
    clock.SetActive(false);

    kit::Node(root, "TopLimit", {0, 560}, {10, 10});
    // The lowest a light dragged over a dark panel goes.
    kit::Node(root, "DownLimit", {0, -440}, {10, 10});

    // The item strip: a page per phase, the items of every phase in one parent.
    GameObject& strip = kit::Stretch(content, "ItemStrip");
    strip.AddComponent<CanvasGroup>();
    strip.AddComponent<ItemStrip>();
    strip.AddComponent<Animator>(level::ItemStripController());
    kit::Picture(strip.transform(), "StripBackground", "item_strip", {0, -518}, {740, 256})
        .GetComponent<Image>()
        ->raycastTarget = false;
    GameObject& phases = kit::Node(strip.transform(), "Phases", {0, 0}, {720, 1280});
    phases.AddComponent<Animator>(level::PhaseSlidesController(float(design.distanceBetweenPhases)));
    std::vector<Ref<GameObject>> pages;
    for (int p = 0; p < 3; ++p) {
        GameObject& page = kit::Node(phases.transform(), "Phase" + std::to_string(p + 1),
                                     {float(design.distanceBetweenPhases * p), 0}, {720, 1280});
        kit::Picture(page.transform(), "Tab", "btn_phase_" + std::to_string(p + 1), {0, -376}, {84, 84})
            .GetComponent<Image>()
            ->raycastTarget = false;
        pages.emplace_back(page);
    }
    GameObject& inner = kit::Node(phases.transform(), "InnerItems", {0, ItemsLift}, {720, 1280});
    GameObject& sideTools = kit::Node(strip.transform(), "SideTools", {0, 0}, {720, 1280});
    // Hides the tools until the opening is over: the strip as it looks, so it reads as a strip still
    // being filled rather than as a bar of its own.
    kit::Picture(strip.transform(), "ItemsCoverImage", "item_strip", {0, -518}, {740, 256});

    // The bar of buttons a held tool hides. The phase arrows stand on the strip's ends, above the
    // rows (a row of five takes the strip's whole width) and 64 units clear of the screen's sides.
    GameObject& bar = kit::Stretch(content, "ButtonsHolder");
    GameObject& previous =
        kit::MakeButton(bar.transform(), "PreviousPhaseButton", "btn_arrow_left", {-PhaseArrowX, PhaseArrowY},
                        {100, 116}, &levelObject, "PreviousPhaseClicked");
    previous.SetActive(false);
    GameObject& next =
        kit::MakeButton(bar.transform(), "NextPhaseButton", "btn_arrow_right", {PhaseArrowX, PhaseArrowY},
                        {100, 116}, &levelObject, "NextPhaseClicked");
    auto arrow = std::make_shared<AnimatorController>("NextPhaseButtonController");
    arrow->AddState("NextPhaseButtonStill",
                    ClipBuilder("NextPhaseButtonStill", 0.01f).Scale("", {{0, 1.0f}}).Build());
    arrow->AddState("NextPhaseButtonPulse",
                    ClipBuilder("NextPhaseButtonPulse", 0.8f)
                        .Loop()
                        .Scale("", {{0, 1.0f}, {0.4f, 1.22f}, {0.8f, 1.0f}}, KeyMode::Smooth)
                        .Build());
    next.AddComponent<Animator>(arrow);
    next.AddComponent<PhaseArrowHint>();
    next.SetActive(false);
    GameObject& settingsHolder = kit::Node(bar.transform(), "SettingsButtonHolder", SettingsButtonPlace,
                                           {120, 120}, kit::anchor::TopRight);
    GameObject& settings = kit::Node(settingsHolder.transform(), "Settings", {0, 0}, {120, 120});
    settings.AddComponent<Animator>(level::SettingsController());
    GameObject& settingsButtons = kit::Node(settings.transform(), "Buttons", {0, 0}, {120, 120});
    kit::MakeButton(settingsHolder.transform(), "SettingsButton", "btn_settings", {0, 0}, {110, 110},
                    &levelObject, "OpenSettings");
    kit::MakeButton(settingsButtons.transform(), "TurnButton", "btn_bib", {0, -130}, {100, 100}, &levelObject,
                    "ToggleTurnHandButton");
    kit::MakeButton(settingsButtons.transform(), "CloseSettingsButton", "btn_close", {0, -250}, {100, 100},
                    &levelObject, "CloseSettings");

    GameObject& photoFrame = PhotoFrame(content);
    GameObject& nextPatient = kit::MakeButton(content, "NextPatientButton", "btn_next", {0, -250}, {210, 210},
                                              &canvas, "NextPatientPressed");
    nextPatient.AddComponent<Animator>(PulseController("NextPatientButton"));
    nextPatient.SetActive(false);

    GameObject& tutorial =
        kit::Node(content, "TutorialHolder", {106, -140}, {170, 150}, kit::anchor::TopLeft);
    kit::AddImage(tutorial, "message_panel").raycastTarget = false;
    kit::Picture(tutorial.transform(), "Picture", "", {0, 0}, {110, 110})
        .GetComponent<Image>()
        ->raycastTarget = false;
    tutorial.SetActive(false);
    GameObject& tutorial2 =
        kit::Node(content, "TutorialHolder2", {106, -140}, {170, 150}, kit::anchor::TopLeft);
    tutorial2.SetActive(false);
    GameObject& mainButtons = kit::Node(content, "MainButtonsHolder", {0, 0}, {120, 120}, kit::anchor::Right);
    GameObject& throat = kit::MakeButton(content, "ThroatCloseButton", "btn_close", {0, 0}, {100, 100},
                                         nullptr, {}, {}, kit::anchor::TopRight);
    throat.SetActive(false);
    kit::Node(content, "PhaseOneTreatmentBoard", {0, 0}, {300, 200}, kit::anchor::BottomLeft);
    kit::Node(content, "PhaseTwoTreatmentBoard", {0, 0}, {300, 200}, kit::anchor::BottomLeft);
    // What the turn button turns round; nothing to see of it yet.
    GameObject& dentistHand = kit::Node(content, "DentistHand", {-300, -330}, {90, 90});
    dentistHand.AddComponent<Animator>(level::TurnHandController());

    GameObject& success = Confetti(runtime, content);

    // A hand that shows a child who has stopped what to do next; its fingertip is the node's place.
    GameObject& hintHand = kit::Node(content, "HintHand", {0, 0}, {110, 110});
    kit::Picture(hintHand.transform(), "Hand", "hand_pointer", {35, -45}, {110, 110})
        .GetComponent<Image>()
        ->raycastTarget = false;
    hintHand.SetActive(false);
    auto& idleHint = levelObject.AddComponent<IdleHint>();
    idleHint.hand = hintHand;
    idleHint.buttonsHolder = bar;

    GameObject& pauseButton =
        kit::Picture(content, "PauseButton", "btn_pause", {40, -40}, {120, 120}, kit::anchor::TopLeft);
    auto& detector = pauseButton.AddComponent<ClickedDetactorAds>();
    detector.SendMessageToTraget = "OpenPause";

    GameObject& popups = kit::Stretch(root, "PopUps");
    // Inside the menu: the pause panel brings back every child of the canvas when it closes.
    GameObject& flash = kit::Stretch(content, "CameraFlashOverlay");
    kit::AddImage(flash, "", kit::colors::White).raycastTarget = false;
    flash.SetActive(false);
    // What the camera sees: the patient's face and mouth, zoomed in.
    GameObject& photoArea = kit::Node(content, "PhotoArea", {0, 250}, {720, 720});
    GameObject& loading = kit::LoadingHolder(root);

    const ItemPlaces places{runtime,
                            inner.transform(),
                            injuries.transform(),
                            popups.transform(),
                            levelObject,
                            canvas,
                            tutorial.transform(),
                            bar,
                            sideTools.transform()};
    const LevelItems items = design.items ? design.items(places) : BuildLevelItems(places);
    if (GameObject* camera = items.allItems.empty() ? nullptr : items.allItems.back().get())
        if (auto* photo = camera->GetComponent<CameraFlash>()) {
            photo->flash = flash.GetComponent<Image>();
            photo->photoFrame = photoFrame;
            photo->photoImage =
                photoFrame.transform().Find("Picture/Photo")->gameObject().GetComponent<Image>();
            photo->photoArea = kit::Rect(photoArea);
            photo->photoSubjects = {background, holder, injuries};
        }
    strip.SetActive(false);

    Paused_Menu& pause = PausePanel(runtime, pauseButton);
    detector.TragetObject = pause.transform().parent()->gameObject();
    manager.currentMenu = menu.GetComponent<Menu>();
    manager.loadingHolder = loading;

    auto& lm = levelObject.AddComponent<LevelManager>();
    lm.distanceBetweenPhases = design.distanceBetweenPhases;
    lm.allItems = items.allItems;
    lm.characters = design.characters ? design.characters(runtime) : BuildPatientTemplates(runtime);
    lm.characterHolder = holder;
    lm.injuriesHolder = injuries;
    lm.itemsHolder = strip;
    lm.itemsHolderAnimator = strip.GetComponent<Animator>();
    lm.mainButtonsHolder = mainButtons;
    lm.throatCloseButton = throat;
    lm.tutorialHolder = tutorial;
    lm.tutorialHolder2 = tutorial2;
    lm.settingsButtonHolder = settingsHolder;
    lm.phasesHolder = pages;
    lm.previousPhaseButton = previous;
    lm.nextPhaseButton = next;
    lm.nextPatientButton = nextPatient;
    lm.phasesAnimator = phases.GetComponent<Animator>();
    lm.innerItemsHolder = inner;
    lm.outerItems = items.outerItems;
    lm.sidetoolsHolder = sideTools;
    lm.successParticleHolder = success;
    lm.menuManager = manager;
    lm.clockAnimationHolder = clock;
    lm.handAnimator = dentistHand.GetComponent<Animator>();
    lm.startGameHandClickHolder = hint;
    return lm;
}

}  // namespace levelscene

void BuildLevelScene(Runtime& runtime) {
    levelscene::BuildLevel(runtime);
}

}  // namespace tt
