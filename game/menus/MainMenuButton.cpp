/*
 * Drives the main menu's panels, sound switch, links and start button. Update turns releases of
 * the back key into opening or closing a panel, and the panel methods switch the menu buttons off
 * and on along with it. The sound state is shared by the stored Sounds value, the master volume,
 * the picture and the name of the operation the next tap calls; Awake restores these from the
 * store. Playing goes through a delayed call by name to loadnextlevel.
 */
#include "game/menus/MainMenuButton.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collider3D.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/menus/ClickedDetactorAds.h"
#include "game/menus/MenuManager.h"
#include "game/menus/ParentalGate.h"
#include "game/state/GameSettings.h"
#include "game/state/GlobalVariables.h"
#include "game/state/PreferenceKeys.h"
#include "game/state/SoundManager.h"

namespace tt {

void MainMenuButton::Awake() {
    const int sounds = runtime().prefs().GetInt(prefkeys::Sounds);
    // Only 0 and 1 are acted on; with another stored value the picture, volume and tap operation
    // stay as the scene set them.
    if (sounds == 0) {
        ShowSoundPicture(soundOff);
        MenuManager::SetMasterVolume(runtime(), 0);
        SetSoundMessage("Enable_Sound");
    } else if (sounds == 1) {
        SetSoundMessage("Disable_Sound");
        ShowSoundPicture(soundOn);
        MenuManager::SetMasterVolume(runtime(), 1);
    }
}

void MainMenuButton::Update() {
    if (!Input::Of(runtime()).GetKeyUp(Key::Back)) return;
    PreferenceStore& prefs = runtime().prefs();
    // Both flags must be clear for a panel to open. If either is set, the press goes to the end of
    // the method, which clears both and closes the panels.
    if (!DialgouOpen && prefs.GetInt(prefkeys::BackKeyPanel) == 0) {
        // Only the main menu (build index 1) has these panels.
        if (runtime().activeSceneIndex() != 1) return;
        prefs.SetInt(prefkeys::BackKeyPanel, 1);
        // GoingToStore sets this value, so from then on the back key brings the exit panel.
        if (prefs.GetInt(prefkeys::RateUs) != 0)
            ExitPanelShow();
        else
            RateUsShow();
        return;
    }
    prefs.SetInt(prefkeys::BackKeyPanel, 0);
    HideAllPanel();
}

void MainMenuButton::RateUsShow() {
    DialgouOpen = true;
    DisableAllButtons();
    // The other panel is switched off too, so that calling one show method after the other never
    // leaves both visible.
    ExistPanel->SetActive(false);
    RateUs->SetActive(true);
}

void MainMenuButton::ExitPanelShow() {
    DialgouOpen = true;
    DisableAllButtons();
    ExistPanel->SetActive(true);
    RateUs->SetActive(false);
}

void MainMenuButton::HideAllPanel() {
    DialgouOpen = false;
    EnableAllButons();
    ExistPanel->SetActive(false);
    RateUs->SetActive(false);
}

// The parts are looked up one by one because a button may carry just some of them. Empty entries
// are skipped. The objects stay active, so the buttons remain visible while they take no presses.
void MainMenuButton::SwitchButtonParts(const std::vector<Ref<GameObject>>& buttons, bool on) {
    for (const auto& entry : buttons) {
        GameObject* button = entry.get();
        if (!button) continue;
        if (auto* c = button->GetComponent<BoxCollider2D>()) c->SetEnabled(on);
        if (auto* c = button->GetComponent<ClickedDetactorAds>()) c->SetEnabled(on);
        if (auto* c = button->GetComponent<Button>()) c->SetEnabled(on);
        if (auto* c = button->GetComponent<Collider3D>()) c->SetEnabled(on);
    }
}

void MainMenuButton::DisableAllButtons() {
    SwitchButtonParts(Buttons, false);
}
void MainMenuButton::EnableAllButons() {
    SwitchButtonParts(Buttons, true);
}

void MainMenuButton::ExitApplication() {
    runtime().Quit();
}

void MainMenuButton::PrivacyPolicy() {
    ParentalGate::OpenLink(runtime(), std::string(GameSettings::Get().privacyPolicyLink));
    SoundManager::PlaySound("ButtonClick");
}

void MainMenuButton::GoingToStore() {
    // Stored before the gate is opened, so it counts whether or not the player gets through to the
    // store.
    runtime().prefs().SetInt(prefkeys::RateUs, 1);
    ParentalGate::OpenLink(runtime(), GameSettings::Get().StorePage(GlobalVariables::applicationID));
    SoundManager::PlaySound("ButtonClick");
}

void MainMenuButton::MoreGames() {
    ParentalGate::OpenLink(runtime(), std::string(GameSettings::Get().moreGamesLink));
    SoundManager::PlaySound("ButtonClick");
}

void MainMenuButton::Disable_Sound() {
    ShowSoundPicture(soundOff);
    MenuManager::SetMasterVolume(runtime(), 0);
    SetSoundMessage("Enable_Sound");
    // Kept in the store so that Awake finds the choice at the next start of the menu.
    runtime().prefs().SetInt(prefkeys::Sounds, 0);
}

void MainMenuButton::Enable_Sound() {
    ShowSoundPicture(soundOn);
    MenuManager::SetMasterVolume(runtime(), 1);
    SetSoundMessage("Disable_Sound");
    runtime().prefs().SetInt(prefkeys::Sounds, 1);
    // Played after the volume is back at 1, since at volume 0 the click would be silent.
    // Disable_Sound plays none.
    SoundManager::PlaySound("ButtonClick");
}

void MainMenuButton::playgame() {
    // The scene changes a second later; with the buttons off, a second press on them cannot start
    // another delayed call in between.
    DisableAllButtons();
    // The name must match the entry in DeclareCalls, so renaming the method means changing both
    // strings and the one in DeclareNames.
    Invoke("loadnextlevel", 1);
    SoundManager::PlaySound("ButtonClick");
}

void MainMenuButton::loadnextlevel() {
    // The scene is chosen by its index, so the order of the scenes decides what opens here.
    runtime().LoadScene(2);
}

void MainMenuButton::ShowSoundPicture(const SpritePtr& sprite) {
    GameObject& button = soundBtn.Require();
    // A SpriteRenderer takes precedence over an Image; a button with neither keeps its look.
    if (auto* renderer = button.GetComponent<SpriteRenderer>())
        renderer->sprite = sprite;
    else if (auto* image = button.GetComponent<Image>())
        image->sprite = sprite;
}

// Sets what the next tap will do, which is the opposite of the current state: with the sound off
// the detector holds "Enable_Sound", with it on "Disable_Sound".
void MainMenuButton::SetSoundMessage(const char* operation) {
    auto* detector = soundBtn->GetComponent<ClickedDetactorAds>();
    if (!detector)
        throw MissingReference("MissingReference: the sound button '" + soundBtn->name() +
                               "' has no ClickedDetactorAds");
    detector->SendMessageToTraget = operation;
}

void MainMenuButton::DeclareCalls(CallTable& t) {
    t.Add("RateUsShow", &MainMenuButton::RateUsShow);
    t.Add("ExitPanelShow", &MainMenuButton::ExitPanelShow);
    t.Add("HideAllPanel", &MainMenuButton::HideAllPanel);
    t.Add("DisableAllButtons", &MainMenuButton::DisableAllButtons);
    t.Add("EnableAllButons", &MainMenuButton::EnableAllButons);
    t.Add("ExitApplication", &MainMenuButton::ExitApplication);
    t.Add("PrivacyPolicy", &MainMenuButton::PrivacyPolicy);
    t.Add("GoingToStore", &MainMenuButton::GoingToStore);
    t.Add("MoreGames", &MainMenuButton::MoreGames);
    t.Add("Disable_Sound", &MainMenuButton::Disable_Sound);
    t.Add("Enable_Sound", &MainMenuButton::Enable_Sound);
    t.Add("playgame", &MainMenuButton::playgame);
    t.Add("loadnextlevel", &MainMenuButton::loadnextlevel);
}

// These operations are called through strings, which the compiler cannot check, so they are
// declared here. Both sound operations are listed because the detector holds just one of them at a
// time.
void MainMenuButton::DeclareNames(NameCheck& names) const {
    names.Operation(*this, "loadnextlevel", "delayed call");
    // The sound switch's tap detector is told one of these at a time.
    if (const GameObject* sound = soundBtn.get())
        if (const auto* detector = sound->GetComponent<ClickedDetactorAds>())
            for (const char* operation : {"Enable_Sound", "Disable_Sound"})
                names.Operation(detector->TragetObject.get(), operation, "tap operation");
}

}  // namespace tt
