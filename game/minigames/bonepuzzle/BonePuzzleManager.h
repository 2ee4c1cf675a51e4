#pragma once
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/RunStatics.h"
#include "engine/ui/Button.h"

namespace tt {

class HoldItemOverItem;

// The X-ray bone puzzle: loose bone pieces are dragged onto their slots in the picture of the broken
// bone. Once every piece is in, the broken tooth shows it is fixed, the panel reports its win to the
// level, the X-ray tool's spot is done and the tool is let go to glide home.
class BonePuzzleManager : public Behaviour<BonePuzzleManager> {
  public:
    static constexpr float StartDelaySeconds = 0.02f;
    static constexpr float FixedDelaySeconds = 0.2f;  // the close button is off before the tooth heals
    static constexpr float ReleaseDelaySeconds = 1;   // ... and until the X-ray tool is let go
    static constexpr const char* ToothFixed = "ToothFixed";

    std::vector<Ref<GameObject>> boneParts;
    float bonePartsReturningSpeed = 20;  // canvas units per step at 96 dots per inch
    float bonePartsDraggingSpeed = 60;
    int maxPoints = 4;
    // Pieces placed; kept while the level scene lives, so a reopened panel shows them in place.
    TT_RUN_STATIC(int, points, 0);
    Ref<HoldItemOverItem> rendgenItem;
    Ref<GameObject> closeButtonFinishedAnimationHolder;
    Ref<Button> closeButton;
    Ref<Animator> brokenToothAnimator;
    TT_RUN_STATIC(Ref<BonePuzzleManager>, bonePuzzleManager, nullptr);

    void StartGame();
    bool CheckForLevelFinished() const;
    // One more piece placed; the puzzle is tested at the end of this frame, once every placement of
    // the frame has counted.
    void UpdateProgressBar();
    void GameCompleted();

    void OnEnable() override;

    static void DeclareCalls(CallTable& t);
    void DeclareNames(NameCheck& names) const override;

  private:
    Routine StartRoutine();
    Routine CheckAtEndOfFrame();
    Routine Completion();

    bool gameStarted = false;
    // The win is reported once, even when two pieces land in the same frame.
    bool completed_ = false;
};

}  // namespace tt
