/*
 * Runs a scene's interface: which menu shows, which popup lies over it and how the player reaches
 * the next scene. Awake begins the uncovering, Start opens the first menu and perhaps the rating
 * prompt, and Update answers the back key. Popup calls change state at once and leave the rest to
 * a coroutine, with popupOpened and popupFullyOpened telling the other methods how far it has got.
 * Scenes talk to each other through GlobalVariables: playLoadingDepart has to be set before a
 * load, because the next scene's manager reads it when it is created.
 */
#include "game/menus/MenuManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/kit/LoadingCover.h"
#include "game/menus/ParentalGate.h"
#include "game/menus/Rate.h"
#include "game/state/GameSettings.h"
#include "game/state/GlobalVariables.h"
#include "game/state/PreferenceKeys.h"
#include "game/state/SoundManager.h"

namespace tt {

namespace {

// Compared with the active scene's name, so these must match it letter for letter.
constexpr std::string_view MainScene = "MainScene";
constexpr std::string_view CharacterSelect = "CharacterSelect";
constexpr std::string_view Level = "Level";
constexpr std::string_view MapScene = "MapScene";

// Popup paths are looked up from the manager's own transform; renaming or moving a node on the way
// breaks them.
constexpr const char* RatePopupPath = "PopUps/PopUpRate";
constexpr const char* MessagePopupPath = "PopUps/PopUpMessage";
constexpr const char* MessageTitlePath = "PopUps/PopUpMessage/AnimationHolder/Body/HeaderHolder/TextHeader";
constexpr const char* MessageTextPath =
    "PopUps/PopUpMessage/AnimationHolder/Body/ContentHolder/TextBG/TextMessage";

// The popups the back key closes: choosing one of their variants is the only thing they wait for, so
// leaving them changes nothing. Every other popup belongs to a running tool or mini-game, which
// would be left waiting for an answer that never comes.
constexpr std::string_view BackClosablePopups[] = {"PlastersPopup", "ThermometersPopup", "HammerPopup"};

// A newly unlocked patient is presented on the selection screen with the cover still blocking; this
// long after the cover has lifted, the presentation is over and touches pass again.
constexpr float UnlockPresentationSeconds = 1.5f;

// The loading cover's states.
constexpr const char* CoverDeparting = "LoadingDeparting";
constexpr const char* CoverArriving = "LoadingArriving";

GameObject& Present(GameObject* object, const char* what) {
    if (!object) throw MissingReference(std::string("MissingReference: no ") + what + " given");
    return *object;
}

// A missing node and a node without a Text end in the same exception, so callers can use the
// returned reference unchecked.
Text& TextBelow(Transform& root, const char* path) {
    Transform* t = root.Find(path);
    Text* text = t ? t->gameObject().GetComponent<Text>() : nullptr;
    if (!text) throw MissingReference(std::string("MissingReference: no text element at ") + path);
    return *text;
}

}  // namespace

// ---------------------------------------------------------------- creation and start

void MenuManager::Awake() {
    if (runtime().prefs().GetInt(prefkeys::Sounds) == 0 && soundButton) {
        Transform* offMarker = soundButton->transform().GetChild(1);
        if (!offMarker)
            throw MissingReference("MissingReference: the sound button has no \"sound off\" marker");
        if (auto* image = offMarker->gameObject().GetComponent<Image>()) image->SetEnabled(true);
    }
    StartCoroutine(StartSceneWithLoadingHolderCoroutine(), "StartSceneWithLoadingHolderCoroutine");
}

// Keeps touches blocked while the cover departs: 1 s, or 1 + 1.5 = 2.5 s after an unlock. Without
// a loading holder, or when the scene before cleared playLoadingDepart, it ends before blocking
// anything.
Routine MenuManager::StartSceneWithLoadingHolderCoroutine() {
    if (!loadingHolder || !GlobalVariables::playLoadingDepart) co_return;
    SetLoadingBlocking(true);
    PlayOnCover(CoverDeparting);
    co_await WaitForSeconds(UncoverSeconds);
    if (GlobalVariables::playCharacterUnlockAnimation) {
        // The flag is spent here, where the unlock is shown; left set, it would keep every later
        // scene blocked for good.
        co_await WaitForSeconds(UnlockPresentationSeconds);
        GlobalVariables::playCharacterUnlockAnimation = false;
    }
    SetLoadingBlocking(false);
}

void MenuManager::Start() {
    const bool mainScene = InScene(MainScene);
    if (mainScene) {
        Transform* rate = transform().Find(RatePopupPath);
        ratePopUp = rate ? &rate->gameObject() : nullptr;
    }
    if (!disabledObjects.empty()) {
        if (mainScene) {
            for (int i = 0; i < 3 && i < int(disabledObjects.size()); ++i)
                if (GameObject* o = disabledObjects[std::size_t(i)].get()) o->SetActive(false);
            // Unlike the first three, these two must exist: at() throws std::out_of_range when a
            // list that is not empty has fewer than eight entries.
            disabledObjects.at(6)->SetActive(false);
            disabledObjects.at(7)->SetActive(false);
            if (GameObject* banner = runtime().Find("Cross Promotion Banner")) banner->SetActive(false);
            // Two of the menu's buttons come in half a second after the menu opens.
            Invoke("Enable67", 0.5f);
        } else {
            for (auto& entry : disabledObjects)
                if (GameObject* o = entry.get()) o->SetActive(false);
        }
    }
    // Here the current menu is also the next one, so ShowMenu closes it, switches it off and opens
    // it afresh. The map scene opens no menu at this point.
    if (!InScene(MapScene)) ShowMenu(&currentMenu->gameObject());

    if (mainScene) {
        PreferenceStore& prefs = runtime().prefs();
        Rate::alreadyRated = prefs.GetInt(prefkeys::AlreadyRated, 0);
        if (Rate::alreadyRated == 0) {
            Rate::appStartedNumber = prefs.GetInt(prefkeys::AppStartedNumber);
            // A count of 5 passes without a prompt, 6 opens it. The reset is saved before the
            // popup shows, so quitting from the prompt still starts the count over.
            if (Rate::appStartedNumber > 5) {
                Rate::appStartedNumber = 0;
                prefs.SetInt(prefkeys::AppStartedNumber, 0);
                prefs.Save();
                ShowPopUpMenu(ratePopUp.get());
            }
        }
    }
    // Last: the rating prompt opened above does not count as an open popup.
    popupOpened = false;
    // The prompt's WaitPopUp is still pending; if it finds popupOpened false after its 1.2 s, it
    // leaves this flag alone.
    popupFullyOpened = false;
}

// ---------------------------------------------------------------- back key

void MenuManager::Update() {
    // The cases run in order: quit from the main menu, return from the selection screen, close a
    // popup. popupOpened guards the first two, so with a popup open the key can only reach the
    // last.
    if (!Input::Of(runtime()).GetKeyDown(Key::Back)) return;
    if (InScene(MainScene) && !popupOpened && currentMenu && currentMenu->gameObject().name() == "MainMenu") {
        runtime().Quit();
        return;
    }
    if (InScene(CharacterSelect) && !popupOpened) {
        LoadScene(std::string(MainScene));
        return;
    }
    // A press in the first 1.2 s of a popup does nothing, as popupFullyOpened is still false.
    // currentPopUpMenu keeps pointing at the last popup after it closes, so the flags have to be
    // tested with it.
    if (popupOpened && popupFullyOpened && currentPopUpMenu) {
        GameObject& popup = currentPopUpMenu->gameObject();
        for (std::string_view name : BackClosablePopups)
            if (popup.name() == name) {
                ClosePopUpMenu(&popup);
                return;
            }
    }
}

// ---------------------------------------------------------------- menus and popups

void MenuManager::ShowMenu(GameObject* menu) {
    // Checked first, so that a null menu throws while the current one is still open.
    GameObject& next = Present(menu, "menu");
    if (Menu* current = currentMenu.get()) {
        current->SetIsOpen(false);
        current->gameObject().SetActive(false);
    }
    Menu* nextMenu = next.GetComponent<Menu>();
    if (!nextMenu) throw MissingReference("MissingReference: '" + next.name() + "' has no Menu");
    currentMenu = nextMenu;
    next.SetActive(true);
    nextMenu->SetIsOpen(true);
}

// Unlike ShowMenu it accepts null, and an object without a Menu is simply switched off.
// currentMenu stays as it was, even when it is the menu being closed.
void MenuManager::CloseMenu(GameObject* menu) {
    if (!menu) return;
    if (Menu* m = menu->GetComponent<Menu>()) m->SetIsOpen(false);
    menu->SetActive(false);
}

void MenuManager::ShowPopUpMenu(GameObject* popup) {
    // Requests made while a popup is opening, open or closing are dropped, not queued. The test
    // comes before the null check, so a dropped request does not throw.
    if (popupOpened || popupFullyOpened) return;
    GameObject& panel = Present(popup, "popup");
    // Set before the panel appears, so a second tap during the opening is already refused.
    popupOpened = true;
    panel.SetActive(true);
    Menu* menu = panel.GetComponent<Menu>();
    if (!menu) throw MissingReference("MissingReference: '" + panel.name() + "' has no Menu");
    currentPopUpMenu = menu;
    menu->SetIsOpen(true);
    StartCoroutine(WaitPopUp(), "WaitPopUp");
}

// In the level the breath particle is hidden while a popup is up; HidePopUp brings it back.
Routine MenuManager::WaitPopUp() {
    if (InScene(Level))
        if (GameObject* particle = breathParticle.get()) particle->SetActive(false);
    co_await WaitForSeconds(PopupOpeningSeconds);
    // A wait left over from an earlier popup counts for whichever popup is open now.
    if (popupOpened) popupFullyOpened = true;
}

void MenuManager::ClosePopUpMenu(GameObject* popup) {
    StartCoroutine(HidePopUp(Ref<GameObject>(&Present(popup, "popup"))), "HidePopUp");
}

// The popup comes by value because a coroutine keeps its own copy of such a parameter across
// co_await; a reference to the caller's temporary would dangle.
Routine MenuManager::HidePopUp(Ref<GameObject> popup) {
    if (Menu* menu = popup->GetComponent<Menu>()) menu->SetIsOpen(false);
    // The nail panel's closing animation needs a moment longer on screen.
    const bool nailPanel = popup->name().find("NailPanel") != std::string::npos;
    co_await WaitForSeconds(nailPanel ? 0.2f : 0.01f);
    // Cleared only after the wait: until then ShowPopUpMenu still refuses, so no new popup opens
    // while this one is closing.
    popupOpened = false;
    popupFullyOpened = false;
    if (InScene(Level))
        if (GameObject* particle = breathParticle.get()) particle->SetActive(true);
    popup->SetActive(false);
}

// A null title or message leaves that text as it stands. The one-argument calls build on this: a
// title call only writes, then a message call writes its text and opens the popup with both. Texts
// are set before the opening, so the panel appears with the new ones.
void MenuManager::FillMessagePopup(const std::string* title, const std::string* message, bool open) {
    Transform& root = transform();
    if (title) TextBelow(root, MessageTitlePath).text = *title;
    if (message) TextBelow(root, MessageTextPath).text = *message;
    if (!open) return;
    Transform* popup = root.Find(MessagePopupPath);
    ShowPopUpMenu(popup ? &popup->gameObject() : nullptr);
}

void MenuManager::ShowPopUpMessage(const std::string& messageTitleText, const std::string& messageText) {
    FillMessagePopup(&messageTitleText, &messageText, true);
}
void MenuManager::ShowPopUpMessageTitleText(const std::string& messageTitleText) {
    FillMessagePopup(&messageTitleText, nullptr, false);
}
void MenuManager::ShowPopUpMessageCustomMessageText(const std::string& messageText) {
    FillMessagePopup(nullptr, &messageText, true);
}
// Dialogs have no panel of their own: these calls fill and open the same popup as the messages.
void MenuManager::ShowPopUpDialog(const std::string& dialogTitleText, const std::string& dialogMessageText) {
    FillMessagePopup(&dialogTitleText, &dialogMessageText, true);
}
void MenuManager::ShowPopUpDialogTitleText(const std::string& dialogTitleText) {
    FillMessagePopup(&dialogTitleText, nullptr, false);
}
void MenuManager::ShowPopUpDialogCustomMessageText(const std::string& dialogMessageText) {
    FillMessagePopup(nullptr, &dialogMessageText, true);
}

void MenuManager::ShowMessage(const std::string& message) {
    Log::Info(message);
}

void MenuManager::EnableObject(GameObject* obj) {
    if (obj && !obj->activeSelf()) obj->SetActive(true);
}

void MenuManager::DisableObject(GameObject* obj) {
    if (obj && obj->activeSelf()) obj->SetActive(false);
}

// Called by name through Invoke, half a second after Start hid the same two entries.
void MenuManager::Enable67() {
    disabledObjects.at(6)->SetActive(true);
    disabledObjects.at(7)->SetActive(true);
}

// ---------------------------------------------------------------- scenes

void MenuManager::LoadScene(const std::string& levelName) {
    if (levelName.empty()) {
        Log::Warning("Can't load scene: Level name to set");
        return;
    }
    // This way back does not pass through SwitchMusicFor, so the change from "Music" to
    // "MainSound" is made here.
    if (levelName == MainScene && InScene(CharacterSelect)) {
        SetMusicMuted(runtime(), "Music", true);
        SetMusicMuted(runtime(), "MainSound", false);
        // Straight back to the menu: it starts without uncovering.
        GlobalVariables::playLoadingDepart = false;
    }
    // A load error becomes a warning here and in LoadSceneAsync; OpenLevelScene lets it reach the
    // caller.
    try {
        runtime().LoadScene(levelName);
    } catch (const SceneLoadError& e) {
        Log::Warning(std::string("Can't load scene: ") + e.what());
    }
}

void MenuManager::LoadSceneAsync(const std::string& levelName) {
    if (levelName.empty()) {
        Log::Warning("Can't load scene: Level name to set");
        return;
    }
    if (levelName == MainScene && InScene(CharacterSelect)) GlobalVariables::playLoadingDepart = false;
    try {
        runtime().LoadSceneAsync(levelName);
    } catch (const SceneLoadError& e) {
        Log::Warning(std::string("Can't load scene: ") + e.what());
    }
}

void MenuManager::OpenLevelScene(const std::string& levelName) {
    runtime().LoadScene(levelName);
}

void MenuManager::LoadSceneWithLoading(const std::string& sceneName) {
    StartCoroutine(LoadSceneWithLoadingCoroutine(sceneName), "LoadSceneWithLoadingCoroutine");
}

// The load comes 2.0 s after the start, or 0.1 + 2.0 = 2.1 s for the selection screen. With no
// loading holder only the music changes. The name is taken by value, since PlayButtonPressed
// passes a temporary that would not outlive the waits.
Routine MenuManager::LoadSceneWithLoadingCoroutine(std::string sceneName) {
    SwitchMusicFor(sceneName);
    if (!loadingHolder) co_return;
    if (sceneName == CharacterSelect) co_await WaitForSeconds(SelectionLeadSeconds);
    // The block goes up before the animation and is not lifted here, so touches stay off behind
    // the arriving cover until the load.
    SetLoadingBlocking(true);
    PlayOnCover(CoverArriving);
    co_await WaitForSeconds(CoverSeconds);
    runtime().LoadScene(sceneName);
}

// For the menu and the level one player is muted and the other unmuted. Any other name, such as
// CharacterSelect, changes nothing, so the choice made earlier stays in force.
void MenuManager::SwitchMusicFor(std::string_view sceneName) {
    if (sceneName == MainScene) {
        SetMusicMuted(runtime(), "Music", true);
        SetMusicMuted(runtime(), "MainSound", false);
    } else if (sceneName == Level) {
        SetMusicMuted(runtime(), "Music", false);
        SetMusicMuted(runtime(), "MainSound", true);
    }
}

void MenuManager::SetLoadingBlocking(bool on) {
    kit::SetPointerBlocking(loadingHolder.Require(), on);
}

// The cover is the holder's first child and must carry the Animator; both loading routines depend
// on that order in the scene.
void MenuManager::PlayOnCover(const char* state) {
    Transform* cover = loadingHolder->transform().GetChild(0);
    Animator* animator = cover ? cover->gameObject().GetComponent<Animator>() : nullptr;
    if (!animator) throw MissingReference("MissingReference: the loading holder's cover has no animator");
    animator->Play(state, 0, 0);
}

bool MenuManager::InScene(std::string_view name) const {
    return runtime().activeSceneName() == name;
}

// ---------------------------------------------------------------- buttons

void MenuManager::PlayButtonPressed() {
    SoundManager::PlaySound("ButtonClick");
    // Blocks at once, because the coroutine waits 0.1 s before doing so itself and a second tap in
    // that gap could start another load.
    SetLoadingBlocking(true);
    // LoadScene clears this on the way back from the selection screen, so it has to be set again
    // for the next scene to uncover.
    GlobalVariables::playLoadingDepart = true;
    GameObject* canvas = runtime().Find("Canvas");
    MenuManager* manager = canvas ? canvas->GetComponent<MenuManager>() : nullptr;
    if (!manager) throw MissingReference("MissingReference: no MenuManager on \"Canvas\"");
    manager->StartCoroutine(manager->LoadSceneWithLoadingCoroutine(std::string(CharacterSelect)),
                            "LoadSceneWithLoadingCoroutine");
    for (auto& entry : disabledObjects)
        if (GameObject* o = entry.get()) o->SetActive(false);
}

// Outside the level and the selection screen only the flag is set and no scene loads.
void MenuManager::HomeButtonPressed() {
    GlobalVariables::playLoadingDepart = true;
    if (InScene(Level) || InScene(CharacterSelect)) LoadSceneWithLoading(std::string(MainScene));
}

// Moves on without unlocking anyone, and only from the level; NextPatientPressed unlocks first and
// has no scene check.
void MenuManager::GoToNextPatient() {
    GlobalVariables::playLoadingDepart = true;
    if (InScene(Level)) LoadSceneWithLoading(std::string(CharacterSelect));
}

void MenuManager::NextPatientPressed() {
    // Unlocks the next patient only when the one just finished is the newest unlocked one.
    GlobalVariables::UnlockNextCharacter(runtime().prefs());
    GlobalVariables::playLoadingDepart = true;
    LoadSceneWithLoading(std::string(CharacterSelect));
}

// Works on the stored value: 1 becomes 0 and 0 becomes 1, while any other number changes nothing.
void MenuManager::ToggleSound() {
    PreferenceStore& prefs = runtime().prefs();
    const int sounds = prefs.GetInt(prefkeys::Sounds);
    auto offImage = [&]() -> Image& {
        GameObject* off = runtime().Find("off");
        Image* image = off ? off->GetComponent<Image>() : nullptr;
        if (!image) throw MissingReference("MissingReference: no image named \"off\"");
        return *image;
    };
    if (sounds == 1) {
        SetMasterVolume(runtime(), 0);
        prefs.SetInt(prefkeys::Sounds, 0);
        offImage().SetEnabled(true);
    } else if (sounds == 0) {
        prefs.SetInt(prefkeys::Sounds, 1);
        offImage().SetEnabled(false);
        // The volume comes back before the click is played, or the click would start silent.
        SetMasterVolume(runtime(), 1);
        SoundManager::PlaySound("ButtonClick");
    }
}

void MenuManager::PlayButtonClickSound() {
    SoundManager::PlaySound("ButtonClick");
}

// The link goes through ParentalGate: its sums must be answered before the page opens, and without
// an installed gate the address is only logged.
void MenuManager::RateButtonClicked() {
    ParentalGate::OpenLink(runtime(), GameSettings::Get().StorePage(GlobalVariables::applicationID));
}

// ---------------------------------------------------------------- shared

void MenuManager::SetMasterVolume(Runtime& runtime, float volume) {
    if (auto* audio = runtime.GetSystem<AudioSystem>()) audio->SetMasterVolume(volume);
}

void MenuManager::SetMusicMuted(Runtime& runtime, std::string_view objectName, bool muted) {
    GameObject* music = runtime.Find(objectName);
    if (auto* player = music ? music->GetComponent<AudioSource>() : nullptr) player->SetMute(muted);
}

// Each method listed here takes one argument at most; the two-argument ShowPopUpMessage and
// ShowPopUpDialog are not in the table. The strings are the names used by callers, so renaming one
// means changing those callers too.
void MenuManager::DeclareCalls(CallTable& t) {
    t.Add("ShowMenu", &MenuManager::ShowMenu);
    t.Add("CloseMenu", &MenuManager::CloseMenu);
    t.Add("ShowPopUpMenu", &MenuManager::ShowPopUpMenu);
    t.Add("ClosePopUpMenu", &MenuManager::ClosePopUpMenu);
    t.Add("ShowPopUpMessageTitleText", &MenuManager::ShowPopUpMessageTitleText);
    t.Add("ShowPopUpMessageCustomMessageText", &MenuManager::ShowPopUpMessageCustomMessageText);
    t.Add("ShowPopUpDialogTitleText", &MenuManager::ShowPopUpDialogTitleText);
    t.Add("ShowPopUpDialogCustomMessageText", &MenuManager::ShowPopUpDialogCustomMessageText);
    t.Add("ShowMessage", &MenuManager::ShowMessage);
    t.Add("EnableObject", &MenuManager::EnableObject);
    t.Add("DisableObject", &MenuManager::DisableObject);
    t.Add("Enable67", &MenuManager::Enable67);
    t.Add("LoadScene", &MenuManager::LoadScene);
    t.Add("LoadSceneAsync", &MenuManager::LoadSceneAsync);
    t.Add("OpenLevelScene", &MenuManager::OpenLevelScene);
    t.Add("LoadSceneWithLoading", &MenuManager::LoadSceneWithLoading);
    t.AddRoutine("StartSceneWithLoadingHolderCoroutine", &MenuManager::StartSceneWithLoadingHolderCoroutine);
    t.Add("PlayButtonPressed", &MenuManager::PlayButtonPressed);
    t.Add("HomeButtonPressed", &MenuManager::HomeButtonPressed);
    t.Add("NextPatientPressed", &MenuManager::NextPatientPressed);
    t.Add("GoToNextPatient", &MenuManager::GoToNextPatient);
    t.Add("ToggleSound", &MenuManager::ToggleSound);
    t.Add("PlayButtonClickSound", &MenuManager::PlayButtonClickSound);
    t.Add("RateButtonClicked", &MenuManager::RateButtonClicked);
}

// Start names Enable67 in a string the compiler cannot check, so it is declared here along with
// the cover's two states. Missing parts are skipped, where PlayOnCover would throw.
void MenuManager::DeclareNames(NameCheck& names) const {
    names.Operation(*this, "Enable67", "delayed call");
    if (const GameObject* holder = loadingHolder.get(); holder && holder->transform().childCount() > 0)
        if (const auto* cover = holder->transform().GetChild(0)->gameObject().GetComponent<Animator>())
            for (const char* state : {CoverDeparting, CoverArriving}) cover->DeclarePlays(names, state);
}

}  // namespace tt
