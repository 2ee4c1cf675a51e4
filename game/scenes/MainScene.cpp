#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "game/kit/LoadingCover.h"
#include "game/kit/SceneKit.h"
#include "game/menus/ActiveThisInScene.h"
#include "game/menus/ClickedDetactorAds.h"
#include "game/menus/MainMenuButton.h"
#include "game/menus/MainMenuSetup.h"
#include "game/menus/Menu.h"
#include "game/menus/MenuManager.h"
#include "game/menus/MoveHelperSplash.h"
#include "game/menus/Obj_Movement.h"
#include "game/menus/RotateHelperSplash.h"
#include "game/menus/ScaleHelperSplash.h"
#include "game/scenes/Decor.h"
#include "game/scenes/MenuPanel.h"
#include "game/scenes/PromoPanels.h"
#include "game/scenes/Scenes.h"

namespace tt {

namespace {

ControllerPtr DentistController() {
    static const ControllerPtr controller = [] {
        auto c = std::make_shared<AnimatorController>("DentistController");
        c->AddState("CharacterDStill");
        // Breathes, nods and waves: a friendly dentist waiting for the player (the eyes blink by themselves).
        ClipPtr idle =
            ClipBuilder("CharacterDNormalIdle", 2.4f)
                .Loop()
                .ScaleXyz("Body", {{0, {1, 1, 1}}, {1.2f, {1, 1.015f, 1}}, {2.4f, {1, 1, 1}}},
                          KeyMode::Smooth)
                .Rotation("Head", {{0, 0}, {0.6f, 3}, {1.8f, -3}, {2.4f, 0}}, KeyMode::Smooth)
                .Rotation("Arm", {{0, 0}, {0.3f, 10}, {0.6f, -4}, {0.9f, 10}, {1.2f, 0}}, KeyMode::Smooth)
                .Build();
        c->AddState("CharacterDNormalIdle", idle);
        return c;
    }();
    return controller;
}

ControllerPtr PulseController() {
    static const ControllerPtr controller = [] {
        auto c = std::make_shared<AnimatorController>("PlayPulseController");
        c->AddState("PlayPulse", ClipBuilder("PlayPulse", 1.4f)
                                     .Loop()
                                     .Scale("", {{0, 1.0f}, {0.7f, 1.07f}, {1.4f, 1.0f}}, KeyMode::Smooth)
                                     .Build());
        return c;
    }();
    return controller;
}

// A panel that pops in whenever it is switched on (the back-key panels are switched, not opened).
ControllerPtr ArriveController(const std::string& name) {
    auto c = std::make_shared<AnimatorController>(name + "Controller");
    c->AddState(name + "Arrive",
                ClipBuilder(name + "Arrive", 0.35f)
                    .Scale("AnimationHolder", {{0, 0.2f}, {0.22f, 1.08f}, {0.35f, 1.0f}}, KeyMode::Smooth)
                    .GroupAlpha("Dim", {{0, 0.0f}, {0.2f, 1.0f}})
                    .Build());
    return c;
}

Transform& Holder(GameObject& panel) {
    return *panel.transform().Find("AnimationHolder");
}

void EnsureMenu(GameObject& popup) {
    if (!popup.GetComponent<Menu>()) popup.AddComponent<Menu>();
}

GameObject& Dentist(Transform& parent) {
    GameObject& root = kit::Node(parent, "CharacterDentist2", {0, 20}, {380, 570}, kit::anchor::BottomLeft);
    GameObject& dentist = kit::Stretch(root.transform(), "Dentist");
    auto layer = [](Transform& under, const std::string& name, const char* art,
                    glm::vec2 pivot) -> GameObject& {
        GameObject& o = kit::Node(under, name, {0, 0}, {380, 570}, pivot);
        kit::AddImage(o, art).raycastTarget = false;
        return o;
    };
    layer(dentist.transform(), "Body", "dentist_body", {0.5f, 0});
    GameObject& head = layer(dentist.transform(), "Head", "dentist_head", {0.5f, 0.5f});
    decor::Blink(layer(head.transform(), "Eyes", "dentist_eyes_open", {0.5f, 0.5f}), "dentist_eyes_open",
                 "dentist_eyes_closed", 1.5f, true, 1.2f, 2.4f);
    // The arm turns about the shoulder.
    layer(dentist.transform(), "Arm", "dentist_arm", {0.68f, 0.5f});
    dentist.AddComponent<Animator>(DentistController());
    return root;
}

// Clouds drifting to and fro across the sky in the window, seen between the curtains.
void Clouds(Transform& parent) {
    struct Cloud {
        glm::vec2 from;
        float to;
        float seconds;
        glm::vec2 size;
    };
    // The sky between the curtains, in the background picture's canvas units.
    GameObject& sky = kit::Node(parent, "WindowSky", {-170, 360}, {160, 280});
    sky.AddComponent<RectMask2D>();
    const Cloud clouds[] = {{{-150, 90}, 150, 9, {120, 64}}, {{140, 30}, -140, 7, {90, 48}}};
    for (int i = 0; i < 2; ++i) {
        const Cloud& c = clouds[i];
        GameObject& cloud =
            kit::Picture(sky.transform(), "Cloud" + std::to_string(i + 1), "cloud", c.from, c.size);
        cloud.GetComponent<Image>()->raycastTarget = false;
        auto& drift = cloud.AddComponent<Obj_Movement>();
        drift.transforms = Obj_Movement::Transforms::move;
        drift.x = c.to;
        drift.y = c.from.y;
        drift.time = c.seconds;
        drift.islocal = true;
        drift.EaseType = Obj_Movement::Ease::linear;
        drift.LoopType = Obj_Movement::Loop::pingPong;
    }
}

// The splash tweens of the menu: the title drops in from above the screen, the play button swings
// in and the small buttons grow in one after the other.
void ComeIn(GameObject& title, GameObject& play, std::initializer_list<GameObject*> buttons) {
    auto& drop = title.AddComponent<MoveHelperSplash>();
    drop.toTransform = MoveHelperSplash::ToTransform::MoveFrom;
    drop.EndPoint = glm::vec3(kit::CanvasToWorld({0, 640 + 300}), 0);
    drop.time = 0.7f;
    drop.EaseType = EaseType::EaseOutBack;
    auto& swing = play.AddComponent<RotateHelperSplash>();
    swing.toTransform = RotateHelperSplash::ToTransform::RotateFrom;
    swing.EndingRotation = {0, 0, -30};
    swing.time = 0.6f;
    swing.delay = 0.2f;
    swing.EaseType = EaseType::EaseOutBack;
    float delay = 0.3f;
    for (GameObject* button : buttons) {
        auto& grow = button->AddComponent<ScaleHelperSplash>();
        grow.toTransform = ScaleHelperSplash::ToTransform::ScaleFrom;
        grow.EndPoint = {0.2f, 0.2f, 1};
        grow.time = 0.45f;
        grow.delay = delay;
        grow.EaseType = EaseType::EaseOutBack;
        delay += 0.1f;
    }
}

GameObject& MessagePopup(Transform& popups, GameObject& canvas) {
    GameObject& popup = kit::Popup(popups, "PopUpMessage", {600, 420}, "popup_panel_small");
    EnsureMenu(popup);
    Transform& body = *popup.transform().Find("AnimationHolder/Body");
    GameObject& header = kit::Node(body, "HeaderHolder", {0, -70}, {520, 80}, kit::anchor::Top);
    kit::Label(header.transform(), "TextHeader", "", 44, {0, 0}, {520, 80});
    GameObject& content = kit::Node(body, "ContentHolder", {0, 10}, {520, 160});
    GameObject& textBg = kit::Stretch(content.transform(), "TextBG");
    kit::AddImage(textBg, "", {1, 1, 1, 0.55f}).raycastTarget = false;
    kit::Label(textBg.transform(), "TextMessage", "", 32, {0, 0}, {500, 150});
    kit::MakeButton(body, "OkButton", "btn_yes", {0, 70}, {130, 130}, &canvas, "ClosePopUpMenu",
                    Ref<GameObject>(popup), kit::anchor::Bottom);
    return popup;
}

GameObject& ExitPanel(Transform& parent, GameObject& controller) {
    GameObject& panel = kit::Popup(parent, "ExitPanel", {600, 420}, "popup_panel_small");
    panel.GetComponent<Animator>()->SetController(ArriveController("ExitPanel"));
    Transform& body = *panel.transform().Find("AnimationHolder/Body");
    kit::Label(body, "Question", "Leave the game?", 46, {0, 80}, {520, 90});
    kit::MakeButton(body, "Yes", "btn_yes", {-110, -60}, {150, 150}, &controller, "ExitApplication");
    kit::MakeButton(body, "No", "btn_no", {110, -60}, {150, 150}, &controller, "HideAllPanel");
    return panel;
}

}  // namespace

// The main menu: the dentist, a big play button, the sound switch, the rating, more-games and
// privacy links, the popups and the loading cover.
void BuildMainScene(Runtime& runtime) {
    kit::MainCamera(runtime, kit::colors::Sky);
    GameObject& canvas = kit::Canvas(runtime);
    Transform& root = canvas.transform();
    auto& manager = canvas.AddComponent<MenuManager>();
    auto& setup = canvas.AddComponent<MainMenuSetup>();

    GameObject& background = kit::Stretch(root, "Background");
    kit::AddImage(background, "menu_background").raycastTarget = false;
    Clouds(root);
    Dentist(root);

    GameObject& controllerObject = kit::Stretch(root, "MenuPanels");
    auto& panels = controllerObject.AddComponent<MainMenuButton>();

    GameObject& menu = MenuPanel(root, "HomeMenu");
    Transform& content = Holder(menu);
    GameObject& ribbon =
        kit::Picture(content, "TitleRibbon", "title_ribbon", {0, -250}, {560, 150}, kit::anchor::Top);
    ribbon.GetComponent<Image>()->raycastTarget = false;
    kit::Label(ribbon.transform(), "Title", "Tooth Town", 60, {0, 8}, {480, 90}, kit::colors::White);

    GameObject& play = kit::MakeButton(content, "PlayButton", "btn_play", {60, 50}, {320, 320}, &canvas,
                                       "PlayButtonPressed");
    play.AddComponent<Animator>(PulseController());

    // The sound switch is a picture with a tap detector; its two pictures belong to MainMenuButton.
    GameObject& sound =
        kit::Picture(content, "SoundButton", "btn_sound_on", {-90, -60}, {130, 130}, kit::anchor::TopRight);
    auto& detector = sound.AddComponent<ClickedDetactorAds>();
    detector.TragetObject = controllerObject;
    GameObject& privacy = kit::MakeButton(content, "PrivacyButton", "btn_privacy", {90, -100}, {130, 130},
                                          &controllerObject, "PrivacyPolicy", {}, kit::anchor::TopLeft);
    GameObject& rate = kit::MakeButton(content, "RateButton", "btn_rate", {-100, 270}, {150, 150}, &canvas,
                                       "RateButtonClicked", {}, kit::anchor::BottomRight);
    // The more-games button opens the more-apps list. The menu brings its holder in; the list shows the
    // button itself once it has a row.
    GameObject& moreHolder =
        kit::Node(content, "MoreGamesHolder", {-100, 100}, {150, 150}, kit::anchor::BottomRight);
    GameObject& more =
        kit::MakeButton(moreHolder.transform(), "MoreGamesButton", "btn_more_games", {0, 0}, {150, 150});
    GameObject& smallPromo = promopanels::Small(content);

    ComeIn(ribbon, play, {&sound, &privacy, &rate, &moreHolder});
    decor::TopGames(content);

    GameObject& exitPanel = ExitPanel(root, controllerObject);
    GameObject& rateUs = BuildRateUsPanel(root);
    rateUs.SetActive(false);

    GameObject& popups = kit::Stretch(root, "PopUps");
    EnsureMenu(BuildRatePopup(popups.transform()));
    // Shown and hidden by its own states, never opened as a menu.
    BuildDailyRewardsPopup(popups.transform());
    MessagePopup(popups.transform(), canvas);
    promopanels::MoreApps(root, popups.transform(), canvas, more);
    GameObject& promoSwitch = promopanels::Switch(content, {&smallPromo});

    GameObject& holder = kit::LoadingHolder(root);

    panels.ExistPanel = exitPanel;
    panels.RateUs = rateUs;
    panels.soundBtn = sound;
    panels.Buttons = {play, sound, rate, more, privacy, promoSwitch};
    panels.soundOn = kit::Art(runtime, "btn_sound_on");
    panels.soundOff = kit::Art(runtime, "btn_sound_off");

    setup.soundButton = sound;

    manager.currentMenu = menu.GetComponent<Menu>();
    manager.loadingHolder = holder;
    // 0-2 are hidden at start (the rate-us panel is not among them: it shows itself now and then
    // when the menu starts), 6 and 7 come in half a second after the menu; the play button hides
    // them all.
    manager.disabledObjects = {exitPanel, nullptr, nullptr, privacy, sound, play, rate, moreHolder};
}

}  // namespace tt
