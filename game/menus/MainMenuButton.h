#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"

namespace tt {

// The main menu's panels and links: the back key opens the rate-us panel (or, once the player has
// been to the store page, the exit panel) and closes it again; the sound button switches between
// its two pictures; the store, privacy and more-games links go out through the parental gate.
class MainMenuButton : public Behaviour<MainMenuButton> {
  public:
    Ref<GameObject> ExistPanel;
    Ref<GameObject> RateUs;
    // A picture button carrying a ClickedDetactorAds aimed at this component.
    Ref<GameObject> soundBtn;
    // Switched off while a panel is open.
    std::vector<Ref<GameObject>> Buttons;
    SpritePtr soundOn, soundOff;
    bool DialgouOpen = false;

    void RateUsShow();
    void ExitPanelShow();
    void HideAllPanel();
    void DisableAllButtons();
    void EnableAllButons();
    void ExitApplication();
    void PrivacyPolicy();
    void GoingToStore();
    void MoreGames();
    void Disable_Sound();
    void Enable_Sound();
    void playgame();
    void loadnextlevel();

    void Awake() override;
    void Update() override;

    // Switches every part of each button that takes presses: its 2D box collider, its tap detector,
    // its interface button and its 3D box collider.
    static void SwitchButtonParts(const std::vector<Ref<GameObject>>& buttons, bool on);

    void DeclareNames(NameCheck& names) const override;

    static void DeclareCalls(CallTable& t);

  private:
    void ShowSoundPicture(const SpritePtr& sprite);
    void SetSoundMessage(const char* operation);
};

}  // namespace tt
