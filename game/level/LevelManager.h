#pragma once
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace tt {

class MenuManager;
class ToolBehaviour;

// The level controller: turns the level scene, which holds every item and every patient, into one
// patient's treatment, and then runs it.
//
// Its creation step reads the selected patient's record of "Levels", lays the patient's items out in
// their phases and wakes them, removes the items the patient does not use, shows the patient, places
// a few interface elements, hides the item strip, and last of all publishes itself in `levelManager`,
// where the tools and mini-games find the phase counters and the level's shared objects. A failure on
// the way ends the step with a logged error and leaves the controller unpublished.
//
// Afterwards it offers the operations the scene's buttons, animation events and the tools call: the
// opening sequence, the phase slides, the phase test, the clock, the group locks, the settings panel,
// the turn button and the end of the treatment.
class LevelManager : public Behaviour<LevelManager> {
  public:
    // Rows of the phase layout, in the units of the items' parent.
    static constexpr float RowY = -600;  // the phase rows
    // The camera button is larger than a tool: its lower edge lines up with theirs.
    static constexpr float CameraRowY = RowY + 18;
    static constexpr const char* CameraButtonName = "CameraButton";
    // Woken by the opening sequence, not by the layout, when it stands in the middle of five.
    static constexpr const char* RottenToothToolName = "Item20";
    static constexpr int RottenToothItem = 3;       // the item the rotten teeth are wired into
    static constexpr int RottenToothToolItem = 20;  // shown once they are
    // The shown character's copy.
    static constexpr float CharacterScale = 3.9f;
    static constexpr float CharacterY = 440;
    static constexpr float ClockSeconds = 3.9f;
    static constexpr float ActivatePhaseDelay = 0.1f;
    // The phase navigation offers this many pages; a record with more phases cannot be finished.
    static constexpr int PhasePages = 3;

    // The controller of the running level scene, set as the last act of a successful creation step.
    TT_RUN_STATIC(Ref<LevelManager>, levelManager);
    // The patient has been dressed: no tool makes the patient sad any more. Per treatment.
    TT_RUN_STATIC(bool, allItemsDone, false);

    // ---- From the scene
    int distanceBetweenPhases = 0;
    // Every item of the scene; the index is the item number of the level file.
    std::vector<Ref<GameObject>> allItems;
    // One template per patient, by patient index.
    std::vector<Ref<GameObject>> characters;
    // Parent of the shown character; its own animator plays the zoom.
    Ref<GameObject> characterHolder;
    Ref<GameObject> injuriesHolder;
    Ref<GameObject> itemsHolder;
    // Its object also carries the item strip's fade group.
    Ref<Animator> itemsHolderAnimator;
    Ref<GameObject> mainButtonsHolder;
    Ref<GameObject> throatCloseButton;
    Ref<GameObject> tutorialHolder;
    Ref<GameObject> tutorialHolder2;
    // Its first child's animator opens and closes the settings.
    Ref<GameObject> settingsButtonHolder;
    std::vector<Ref<GameObject>> phasesHolder;
    Ref<GameObject> previousPhaseButton;
    Ref<GameObject> nextPhaseButton;
    Ref<GameObject> nextPatientButton;
    Ref<Animator> phasesAnimator;
    Ref<GameObject> innerItemsHolder;
    std::vector<Ref<GameObject>> outerItems;
    Ref<GameObject> sidetoolsHolder;
    Ref<GameObject> successParticleHolder;
    Ref<MenuManager> menuManager;
    Ref<GameObject> clockAnimationHolder;
    Ref<Animator> handAnimator;
    Ref<GameObject> startGameHandClickHolder;

    // ---- Set by the creation step
    // The animator of the shown character (first child of its copy).
    Ref<Animator> characterAnimator;
    int numberOfPhases = 0;
    // The "itemsPerPhase" entries as written.
    std::vector<std::string> phaseSizes;
    std::vector<int> thisCharacterItemsIndices;
    std::vector<int> itemDependOnThisItemIndices;
    std::vector<int> itemNeedToBeDoneBeforeIndices;
    // Why the treatment cannot be finished as its record asks (no record, no phase, more phases than
    // pages, a phase size the layout has no row for), as logged; empty when it can.
    std::string unfinishable;
    // Per phase: completions needed, completions counted (the tools and mini-games count).
    std::vector<int> phaseQuests;
    std::vector<int> phaseQuestsCompleted;
    int currentPhase = 0;
    // Flags of the tooth popup.
    bool toothOneSet = false;
    bool toothTwoSet = false;

    // ---- Operations
    // Whether the phase on screen has exactly the completions it needs (more do not count).
    bool CheckIfPhaseIsFinished() const;
    // The opening sequence: zoom in, open the mouth, bring in the item strip, wire the rotten teeth.
    void OpenMouth();
    void NextPhaseClicked();
    void PreviousPhaseClicked();
    // After a short wait shows the phase on screen and hides the others.
    void ActivatePhase();
    // Shows the small clock for ClockSeconds; runs may overlap, each hides it after its own time.
    void PlayClockAnimation();
    // The clock routine itself, for a tool that runs it as part of its own sequence.
    Routine ClockAnimation();
    void DeactivateOuterItemsMovement();
    void DeactivateInnerItemsMovement();
    void ActivateInnerItemsMovement();
    // Presses while the settings animation still runs are ignored.
    void OpenSettings();
    void CloseSettings();
    void ToggleTurnHandButton();
    // The end of the treatment: shows the next-patient button.
    void CameraButtonPhaseClicked();
    // Straight to the patient selection, without unlocking and without the loading screen.
    void NextPatientButtonClicked();

    void Awake() override;

    static void DeclareCalls(CallTable& t);

    // The boards it places, and the states the opening sequence, the clock, the settings and the turn
    // button play.
    void DeclareNames(NameCheck& names) const override;

  private:
    Routine OpeningSequence();
    Routine ActivatePhaseAfterDelay();

    void ReadRecord();
    std::string WhyUnfinishable(bool found) const;
    void LayOutPhases();
    void LayOutPhase(int phase, const std::string& size, std::size_t& cursor);
    void RemoveUnusedItems();
    void ShowCharacter();
    void PlaceInterface();
    void WireRottenTeeth();

    // The behaviour the setup lays an item out through; none for an item it leaves alone.
    static ToolBehaviour* LaidOutTool(const GameObject& item);
    GameObject& ItemAtCursor(std::size_t cursor, int phase) const;
    GameObject& Item(int index) const;
    void SetItemsMovement(const GameObject& parent, bool enabled);
    void PlayIfSettingsIdle(const char* state);

    // The id of the patient's record, for the errors that name it.
    std::string recordId_;
};

}  // namespace tt
