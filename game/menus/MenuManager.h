#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/menus/Menu.h"

namespace tt {

// One per interface scene, on the scene's "Canvas": the current menu and one popup at a time, scene
// changes behind the loading cover, the navigation buttons (play, home, next patient), the back key,
// the sound switch, the rating link and the rating prompt at start.
//
// Popups move through Closed (neither flag) -> Opening (popupOpened) -> Open (both flags, 1.2 s after
// opening); only a Closed manager opens a popup, and closing any popup returns to Closed.
class MenuManager : public Behaviour<MenuManager> {
  public:
    static constexpr float PopupOpeningSeconds = 1.2f;
    static constexpr float CoverSeconds = 2.0f;    // "LoadingArriving" until the next scene loads
    static constexpr float UncoverSeconds = 1.0f;  // "LoadingDeparting" until touches pass again
    static constexpr float SelectionLeadSeconds = 0.1f;

    Ref<Menu> currentMenu;
    Ref<Menu> currentPopUpMenu;
    std::vector<Ref<GameObject>> disabledObjects;
    Ref<GameObject> ratePopUp;
    bool popupOpened = false;
    bool popupFullyOpened = false;
    Ref<GameObject> soundButton;
    Ref<GameObject> loadingHolder;
    Ref<GameObject> breathParticle;

    // ---- Menus and popups
    void ShowMenu(GameObject* menu);
    void CloseMenu(GameObject* menu);
    void ShowPopUpMenu(GameObject* popup);
    void ClosePopUpMenu(GameObject* popup);
    void ShowPopUpMessage(const std::string& messageTitleText, const std::string& messageText);
    void ShowPopUpMessageTitleText(const std::string& messageTitleText);
    void ShowPopUpMessageCustomMessageText(const std::string& messageText);
    void ShowPopUpDialog(const std::string& dialogTitleText, const std::string& dialogMessageText);
    void ShowPopUpDialogTitleText(const std::string& dialogTitleText);
    void ShowPopUpDialogCustomMessageText(const std::string& dialogMessageText);
    void ShowMessage(const std::string& message);
    void EnableObject(GameObject* obj);
    void DisableObject(GameObject* obj);
    void Enable67();

    // ---- Scenes
    void LoadScene(const std::string& levelName);
    void LoadSceneAsync(const std::string& levelName);
    void OpenLevelScene(const std::string& levelName);
    void LoadSceneWithLoading(const std::string& sceneName);
    Routine LoadSceneWithLoadingCoroutine(std::string sceneName);
    Routine StartSceneWithLoadingHolderCoroutine();

    // ---- Buttons
    void PlayButtonPressed();
    void HomeButtonPressed();
    void NextPatientPressed();
    void GoToNextPatient();
    void ToggleSound();
    void PlayButtonClickSound();
    void RateButtonClicked();

    void Awake() override;
    void Start() override;
    void Update() override;

    // ---- Shared with the other menu components
    // The global output volume (0 or 1 from the sound switch); nothing without an audio system.
    static void SetMasterVolume(Runtime& runtime, float volume);
    // Mutes or unmutes the audio player of a music object ("Music", "MainSound") if it is there.
    static void SetMusicMuted(Runtime& runtime, std::string_view objectName, bool muted);

    void DeclareNames(NameCheck& names) const override;

    static void DeclareCalls(CallTable& t);

  private:
    Routine WaitPopUp();
    Routine HidePopUp(Ref<GameObject> popup);
    void FillMessagePopup(const std::string* title, const std::string* message, bool open);
    void SetLoadingBlocking(bool on);
    void PlayOnCover(const char* state);
    void SwitchMusicFor(std::string_view sceneName);
    bool InScene(std::string_view name) const;
};

}  // namespace tt
