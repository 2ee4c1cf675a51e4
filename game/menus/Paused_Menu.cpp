/*
 * Carries a pause from the press that opens it to the resume or scene load that ends it.
 * PauseOpener leaves the camera position and canvas name in the panel's run statics, holds back
 * the canvas's presses and has the panel show itself. Closing and leaving both go through the
 * delayed `_delay`, which puts scene, preference and time scale back; leaving also queues a scene
 * load behind it. PauseOpener polls the panel in LateUpdate and frees the canvas once the panel is
 * off. Delayed calls go by name, so each needs its entry in DeclareCalls.
 */
#include "game/menus/Paused_Menu.h"

#include "engine/core/Runtime.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "game/menus/ClickedDetactorAds.h"
#include "game/menus/MainMenuButton.h"
#include "game/menus/MenuManager.h"
#include "game/menus/ParentalGate.h"
#include "game/state/GameSettings.h"
#include "game/state/GlobalVariables.h"
#include "game/state/PreferenceKeys.h"

namespace tt {

namespace {

Transform& MainCameraTransform(Runtime& runtime) {
    Camera* camera = Camera::Main(runtime);
    if (!camera) throw MissingReference("MissingReference: there is no main camera");
    return camera->transform();
}

}  // namespace

// Off while the panel is up, so the pause button cannot open it a second time; `_delay` turns it
// on again.
void Paused_Menu::SetPauseButtonTaps(bool on) {
    auto* detector = pauseBtn->GetComponent<ClickedDetactorAds>();
    if (!detector) throw MissingReference("MissingReference: the pause button has no ClickedDetactorAds");
    detector->SetEnabled(on);
}

void Paused_Menu::Paused_Fun() {
    SetPauseButtonTaps(false);
    GameObject* caller = runtime().Find("RewardedVideoCaller");
    Transform* popup = caller ? caller->transform().GetChild(2) : nullptr;
    // Child index 2 is the third child, so reordering the children of "RewardedVideoCaller" would
    // show a different object.
    if (!popup) throw MissingReference("MissingReference: no pause popup under \"RewardedVideoCaller\"");
    popup->gameObject().SetActive(true);
}

void Paused_Menu::PanelOff() {
    Invoke("_delay", ResumeDelay);
}

// Static, so it needs no panel and works from the two run statics alone. With a canvas named,
// every direct child is switched on, including one that was off before the pause; "none" leaves
// all children as they are.
void Paused_Menu::RestoreScene(Runtime& runtime) {
    MainCameraTransform(runtime).SetPosition(initialCamerPosition);
    if (nameOfCanvas != "none")
        if (GameObject* canvas = runtime.Find(nameOfCanvas)) {
            Transform& t = canvas->transform();
            for (int i = 0; i < t.childCount(); ++i) t.GetChild(i)->gameObject().SetActive(true);
        }
}

// Switching the panel off here is also the signal PauseOpener::LateUpdate waits for to give the
// canvas its presses back.
void Paused_Menu::_delay() {
    RestoreScene(runtime());
    gameObject().SetActive(false);
    SetPauseButtonTaps(true);
    runtime().prefs().SetInt(prefkeys::Pause, 0);
    runtime().SetTimeScale(1);
}

// `_delay` runs at 0.2 s and the load at 1.0 s, so the preference and time scale are back to
// normal before the next scene starts. LeaveDelay must stay above ResumeDelay, and the second call
// has to survive the panel being switched off by the first. Back and restart work the same way.
void Paused_Menu::Home_Fun() {
    Invoke("_delay", ResumeDelay);
    Invoke("gotohome", LeaveDelay);
}

void Paused_Menu::gotohome() {
    runtime().LoadScene("Scene1");
}

void Paused_Menu::Back_Fun() {
    Invoke("_delay", ResumeDelay);
    Invoke("myBackBtn", LeaveDelay);
}

void Paused_Menu::myBackBtn() {
    // Goes by scene index: from scene 3 this loads scene 2, so the order of the scenes decides
    // where the button leads.
    runtime().LoadScene(runtime().activeSceneIndex() - 1);
}

void Paused_Menu::Restart_Fun() {
    Invoke("_delay", ResumeDelay);
    Invoke("myrestartBtn", LeaveDelay);
}

void Paused_Menu::myrestartBtn() {
    runtime().LoadScene(runtime().activeSceneIndex());
}

void Paused_Menu::enable_sounds() {
    MenuManager::SetMasterVolume(runtime(), 1);
    soundOn->SetActive(false);
    soundOff->SetActive(true);
    runtime().prefs().SetInt(prefkeys::Sounds, 1);
}

void Paused_Menu::Disable_sounds() {
    MenuManager::SetMasterVolume(runtime(), 0);
    soundOn->SetActive(true);
    soundOff->SetActive(false);
    runtime().prefs().SetInt(prefkeys::Sounds, 0);
}

void Paused_Menu::GoingToStore() {
    // RateUs::Start reads this value and keeps its own panel hidden once it is 1. It is set on the
    // press, before the check in front of the link is answered.
    runtime().prefs().SetInt(prefkeys::RateUs, 1);
    ParentalGate::OpenLink(runtime(), GameSettings::Get().StorePage(GlobalVariables::applicationID));
}

void Paused_Menu::More_Page() {
    Invoke("gotomorepage", 0.5f);
}

void Paused_Menu::gotomorepage() {
    ParentalGate::OpenLink(runtime(), std::string(GameSettings::Get().moreGamesLink));
}

void Paused_Menu::DisableAllButtons() {
    MainMenuButton::SwitchButtonParts(Buttons, false);
}
void Paused_Menu::EnableAllButons() {
    MainMenuButton::SwitchButtonParts(Buttons, true);
}

void Paused_Menu::DeclareCalls(CallTable& t) {
    t.Add("Paused_Fun", &Paused_Menu::Paused_Fun);
    t.Add("PanelOff", &Paused_Menu::PanelOff);
    t.Add("_delay", &Paused_Menu::_delay);
    t.Add("enable_sounds", &Paused_Menu::enable_sounds);
    t.Add("Disable_sounds", &Paused_Menu::Disable_sounds);
    t.Add("Home_Fun", &Paused_Menu::Home_Fun);
    t.Add("gotohome", &Paused_Menu::gotohome);
    t.Add("Back_Fun", &Paused_Menu::Back_Fun);
    t.Add("myBackBtn", &Paused_Menu::myBackBtn);
    t.Add("Restart_Fun", &Paused_Menu::Restart_Fun);
    t.Add("myrestartBtn", &Paused_Menu::myrestartBtn);
    t.Add("GoingToStore", &Paused_Menu::GoingToStore);
    t.Add("More_Page", &Paused_Menu::More_Page);
    t.Add("gotomorepage", &Paused_Menu::gotomorepage);
    t.Add("DisableAllButtons", &Paused_Menu::DisableAllButtons);
    t.Add("EnableAllButons", &Paused_Menu::EnableAllButons);
}

void PauseOpener::OpenPause() {
    Paused_Menu& panel = pausePanel.Require();
    Paused_Menu::initialCamerPosition = MainCameraTransform(runtime()).position();
    Paused_Menu::nameOfCanvas = "none";
    // The `!heldBy_` test keeps the saved flags true to the state before the pause. A second
    // opening while the canvas is held would otherwise save false for both, and the release would
    // leave the canvas dead.
    if (GameObject* canvas = runtime().Find(canvasName); canvas && !heldBy_) {
        CanvasGroup* group = canvas->GetComponent<CanvasGroup>();
        if (!group) group = &canvas->AddComponent<CanvasGroup>();
        interactable_ = group->interactable;
        blocksRaycasts_ = group->blocksRaycasts;
        group->interactable = false;
        group->blocksRaycasts = false;
        heldBy_ = group;
    }
    runtime().prefs().SetInt(prefkeys::Pause, 1);
    panel.Paused_Fun();
}

// Watching the panel instead of being told covers every way it can close. Paused_Fun must
// therefore activate the very object `pausePanel` refers to, or the canvas would be released at
// the next LateUpdate.
void PauseOpener::LateUpdate() {
    if (heldBy_ && !pausePanel.Require().gameObject().activeSelf()) ReleaseCanvas();
}

void PauseOpener::ReleaseCanvas() {
    CanvasGroup& group = heldBy_.Require();
    group.interactable = interactable_;
    group.blocksRaycasts = blocksRaycasts_;
    // Cleared last, as the group is reached through it; being empty lets the next OpenPause hold
    // the canvas again.
    heldBy_ = nullptr;
}

void PauseOpener::DeclareCalls(CallTable& t) {
    t.Add("OpenPause", &PauseOpener::OpenPause);
}

void Paused_Menu::DeclareNames(NameCheck& names) const {
    // These are the names given to Invoke above; a new delayed call belongs here and in
    // DeclareCalls.
    for (const char* later : {"_delay", "gotohome", "myBackBtn", "myrestartBtn", "gotomorepage"})
        names.Operation(*this, later, "delayed call");
    names.ScenePath("RewardedVideoCaller");
    names.SceneName("Scene1");
}

}  // namespace tt
