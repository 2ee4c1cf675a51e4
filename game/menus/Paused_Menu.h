#pragma once
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/RunStatics.h"
#include "engine/ui/CanvasGroup.h"

namespace tt {

// The level's pause panel: resume, home, back, restart, the sound switch and the store links. It is
// the third child of the scene object "RewardedVideoCaller" and stands over the treatment, which
// stays in sight behind it.
class Paused_Menu : public Behaviour<Paused_Menu> {
  public:
    static constexpr float ResumeDelay = 0.2f;
    static constexpr float LeaveDelay = 1.0f;

    // The pause state the opener leaves for the panel: where the camera stood, and the canvas whose
    // children come back on resume ("none": no canvas).
    TT_RUN_STATIC(glm::vec3, initialCamerPosition, 0, 0, -10);
    TT_RUN_STATIC(std::string, nameOfCanvas, "none");

    std::vector<Ref<GameObject>> Buttons;
    // The two faces of the sound button; each offers the other state.
    Ref<GameObject> soundOn, soundOff;
    // The level's pause button, carrying a ClickedDetactorAds.
    Ref<GameObject> pauseBtn;

    void Paused_Fun();
    void PanelOff();
    void _delay();
    // What the pause changed in the scene put back: the camera at its place before the pause and the
    // children of the canvas it hid (unless "none") active again.
    static void RestoreScene(Runtime& runtime);
    void enable_sounds();
    void Disable_sounds();
    void Home_Fun();
    void gotohome();
    void Back_Fun();
    void myBackBtn();
    void Restart_Fun();
    void myrestartBtn();
    void GoingToStore();
    void More_Page();
    void gotomorepage();
    void DisableAllButtons();
    void EnableAllButons();

    void DeclareNames(NameCheck& names) const override;

    static void DeclareCalls(CallTable& t);

  private:
    void SetPauseButtonTaps(bool on);
};

// Opens the pause panel for the level's pause button (whose tap detector sends it "OpenPause"):
// records the camera's place (the panel stands in front of the camera, so the camera stays there),
// stops the level's canvas taking presses, stores "pause" = 1 and lets the panel open itself. The
// canvas stays in sight and its children stay on, so that what the treatment has under way (a tool
// waiting with the clock, a flight, a tap) goes on through the pause instead of being cut off for
// good; it takes presses again when the panel closes. The panel's resume then has no canvas to bring
// back.
class PauseOpener : public Behaviour<PauseOpener> {
  public:
    Ref<Paused_Menu> pausePanel;
    std::string canvasName = "Canvas";

    void OpenPause();
    void LateUpdate() override;

    static void DeclareCalls(CallTable& t);

  private:
    void ReleaseCanvas();

    Ref<CanvasGroup> heldBy_;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
};

}  // namespace tt
