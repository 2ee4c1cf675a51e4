#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace tt {

class HoldItemOverItem;
class Text;

// The dark-mouth panel a sub-item tool opens: the child shines the light over the mouth and taps the
// bacteria it finds. Once enough are squashed, every bacterium shows squashed, the sub-item is done
// and, when its sister sub-items are done too, its parent tool, which counts in the phase.
//
// The count is one for the whole level scene: closing and reopening the panel keeps it and the
// squashed bacteria.
class MouthBacteriaItemGameManager : public Behaviour<MouthBacteriaItemGameManager> {
  public:
    static constexpr const char* JumpState = "MouthBacteriaJump";
    static constexpr const char* SquashedState = "MouthBacteriaSquashed";
    static constexpr const char* ItemDoneAnimation = "ItemDoneAnimation";
    // The counter's pop when it changes, when the counter has an animator.
    static constexpr const char* CounterPopState = "CounterPop";
    static constexpr float CompletionSeconds = 1.5f;
    static constexpr float CloseButtonX = -57, CloseButtonY = -55;

    // Templates for CreateOneBacteria.
    std::vector<Ref<GameObject>> bacterias;
    // Its children tagged "Bacteria" are the panel's bacteria.
    Ref<GameObject> rootObjectsForBacterias;
    float maxBacteriaAnimationSpeed = 1;
    float minBacteriaAnimationSpeed = 1;
    Ref<GameObject> topLeftBorderForBacteriaCreation;
    Ref<GameObject> bottomRightBorderForBacteriaCreation;
    float pointsForLevelComplete = 1;
    // Squashed so far in this level scene.
    TT_RUN_STATIC(float, points, 0);
    Ref<HoldItemOverItem> parentItem;
    Ref<GameObject> subitem;
    Ref<Text> bacteriasNumberHolder;
    Ref<GameObject> checkMark;
    // Its parent is the close button.
    Ref<GameObject> closeButtonFinishedAnimationHolder;
    TT_RUN_STATIC(Ref<MouthBacteriaItemGameManager>, gameManager);
    Ref<HoldItemOverItem> item1;
    Ref<HoldItemOverItem> item2;
    Ref<HoldItemOverItem> item3;

    // Adds one bacterium at a random place of the creation area. The panel's bacteria are placed in
    // the scene, so nothing of the game calls it.
    GameObject& CreateOneBacteria();
    void GameCompleted();
    // The counter shows a new number.
    void OnCountChanged();

    void Awake() override;
    void OnEnable() override;

    static void DeclareCalls(CallTable& t);
    void DeclareNames(NameCheck& names) const override;

  private:
    Routine Completion();
    void SquashEveryBacterium();
};

}  // namespace tt
