#pragma once
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/input/PointerHandlers.h"
#include "engine/physics/TriggerHandler2D.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "game/level/ToolBehaviour.h"

namespace tt {

class ItemDragScript;
class LevelManager;
class ParticleSystem;

// A tool that is held, or rubbed, over marked spots of the teeth until each spot is done. It sits
// beside the item's drag behaviour and reads and sets that behaviour's flags: it draws which spots
// the item works in this treatment (a dependent item takes over the same places), works a spot down
// once per physics step of contact, and when a spot or the whole item is done it sets off what the
// item is made for: a popup or panel, a waiting sequence with the level's clock, a flight onto the
// spot, pictures put on the spot, the report to the level controller. While a popup or sequence runs
// it locks the other items by switching their drag behaviour off.
//
// The spot lists are parallel: entry i of `targetItems`, `progressTimeByItem`, `itemsDone` (and of
// `indicatorImagesObjects` and `fadeoutImages` when used) is the same spot.
class HoldItemOverItem : public Behaviour<HoldItemOverItem>,
                         public TriggerHandler2D,
                         public PointerDownHandler,
                         public PointerUpHandler,
                         public ToolBehaviour {
  public:
    // A tool that may finish its spot only once other tools are done (the dressing tool) answers this.
    class FinishGate {
      public:
        virtual ~FinishGate() = default;
        virtual bool CheckIfLastTwoItemsAreFinished() = 0;
    };

    static constexpr float WorkRubThreshold = 0.02f;  // pointer axis reading that counts as rubbing
    static constexpr float FadeFloor = 0.5f;          // mark alpha where fading pauses until done
    static constexpr float ShrinkFloor = 0.3f;        // mark scale where shrinking pauses until done
    static constexpr float LockSoon = 0.05f;          // popup of an item without a predecessor
    static constexpr float LockLater = 0.4f;          // everything else that locks
    static constexpr float ClockSeconds = 3.9f;       // the level's clock routine
    static constexpr float DoneSettleSeconds = 0.7f;  // a finished waiting item before unlocking
    static constexpr float FlightStep = 1600;         // most units a fly-to moves per step
    static constexpr float FlightStepSeconds = 0.02f;
    static constexpr float FlightArrival = 10;  // units from the goal that count as there
    static constexpr float StaySeconds = 2;     // on the spot after a fly-to
    static constexpr float SortingSeconds = 2;  // a rotten tooth drawn above the mouth
    static constexpr int SortingOrderAbove = 10;
    static constexpr float RetireRetrySeconds = 0.5f;

    // ---- Spots
    std::vector<Ref<GameObject>> allTargetItems;
    int targetItemsCountMin = 0;
    int targetItemsCountMax = 0;
    std::vector<Ref<GameObject>> targetItems;
    float progressTime = 1;
    std::vector<float> progressTimeByItem;
    std::vector<bool> itemsDone;

    // ---- Looks and effects
    bool itemAnimatedWhenOverItem = false;
    Ref<Animator> anim;
    std::string animationName;
    // Rotten teeth touched by "Item20"; shared by all items.
    TT_RUN_STATIC(int, countth, 0);
    bool itemParticlePlayWhenOverItem = false;
    bool itemParticlePlayWhenGrabed = false;
    bool playAnimationWhenGrabbed = false;
    std::string grabbedAnimationName;
    float itemsProgressSpeed = 1;
    bool fadeout = false;
    bool scale = false;
    std::vector<Ref<Image>> allFadeoutImages;
    std::vector<Ref<Image>> fadeoutImages;
    std::vector<Ref<GameObject>> allIndicatorImagesObjectHolders;
    std::vector<Ref<GameObject>> indicatorImagesObjects;

    // ---- What reaching a spot does
    bool justDragToAppropriatePlace = false;
    bool animateWhenJustDragIsTrue = false;
    bool rub = false;
    bool opensPopup = false;
    Ref<GameObject> itemPopup;
    bool justOpensPopup = false;
    Ref<GameObject> buttonsHolder;
    bool needsWaitTime = false;
    float waitTime = 0;
    bool alreadyWaiting = false;
    bool subItem = false;
    Ref<GameObject> parentItem;
    int subItemIndex = 0;
    bool opensPanel = false;
    Ref<GameObject> itemPanel;
    bool playFinishedItemUsingParticle = false;
    Ref<GameObject> activeGameobject;
    bool needSpriteSetAndAnimationPlay = false;
    SpritePtr spriteThatNeedsToBeSet;
    SpritePtr spriteThatNeedsToBeSet2;
    bool hideTargetGraphics = false;
    bool itemDependsOnThisItem = false;
    Ref<HoldItemOverItem> itemThatDependsOnThisItem;
    bool itemNeedsToBeDoneBeforeThisOne = false;
    Ref<HoldItemOverItem> itemThatNeedToBeDone;
    bool thisItemOpensMiniGame = false;
    bool opensAppropriatePanel = false;
    std::vector<Ref<GameObject>> popupItems;
    bool soundNeedsToPlayWhenOnTarget = false;
    std::string soundName;
    bool needsToShowClockAnimation = false;
    bool goesToAppropriatePositionAndAnimate = false;
    bool showAdditionalItem = false;
    Ref<GameObject> additionalObjectHolder;
    bool graphicsDissappearWhenTargetReached = false;
    std::vector<int> targetIndices;
    bool swapItemGraphics = false;
    Ref<GameObject> activeItemGraphicsHolder;
    Ref<GameObject> inactiveItemGraphicsHoler;
    Ref<GameObject> finishedUsingItemMarkHolder;

    // ---- Operations
    // Draws this treatment's spots; the unchosen candidates are destroyed.
    void SetItemAwake() override;
    bool CheckIfAllItemsAreFinished() const;
    // Whether the predecessor has done the spot at the index `spot` has here.
    bool CheckIfNeededItemIsFinishedForCurrentObject(const GameObject& spot) const;
    bool CheckIfAllSubitemsAreDone();
    bool CheckIfAppropriatePanelIsOpened() const;
    // The release: hides the markers, brings the button bar back when nothing else will.
    void StopHoldingItem();
    void WaitForItemToFinishWorking(float time);
    void SetSpriteForImageHolderAndPlayAnimation();
    // `timeOnPosition` is not used: the stay is always StaySeconds.
    void GoToPositionAndAnimate(GameObject* target, float timeOnPosition = 0);
    void DisableMovementForAllItemsAfterTime(float seconds);
    void EnableMovementForAllItems();
    // Retires the rotten-tooth tool once it may go home and is at home.
    void abc();

    // ---- As a tool of the level
    RowPlaces Places() const override { return RowPlaces::Held; }
    std::span<Ref<GameObject>> CandidateSpots() override { return allTargetItems; }
    std::span<Ref<GameObject>> CandidateMarkers() override { return allIndicatorImagesObjectHolders; }
    bool ShowRestingLook() override;
    bool LetGoWithoutEffect() const override { return !touchedASpot_; }

    // ---- Lifecycle and events
    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnTriggerEnter2D(Collider2D& other) override;
    void OnTriggerStay2D(Collider2D& other) override;
    void OnTriggerExit2D(Collider2D& other) override;

    static void DeclareCalls(CallTable& t);
    void DeclareNames(NameCheck& names) const override;

  private:
    Routine WaitingSequence(float time);
    Routine FlyTo(Ref<GameObject> target);
    Routine SortingOverride(Ref<GameObject> object);

    void Grab();
    void HandOver();
    // Starts the chosen spots afresh with the drawn candidates, keeping every spot list parallel.
    void TakeSpots(const std::vector<int>& draws);
    void FinishingStep();
    void JustDragCompletion(GameObject& spot, int i);
    void Reopen(int i);
    void MarkSpotDone(GameObject& spot, int i);
    void BlinkPredecessor(const GameObject& spot);
    // Adds this item to the current phase's completions, once per item; true when it counted now.
    bool ReportToLevel();
    void CelebrateIfPhaseFinished();
    void LetGo();
    void OpenPopupOf(int i);
    void PlayIdle();
    void ShowIndicators(bool show, bool unfinishedOnly);

    int IndexOf(const GameObject* spot) const;
    ItemDragScript* Drag() const;
    ItemDragScript& RequireDrag() const;
    void GoToPositionAndAnimateCall(GameObject* target) { GoToPositionAndAnimate(target); }
    ParticleSystem& ItemParticle() const;
    LevelManager& Level() const;
    std::string IdleState() const;

    // Spots whose present contact has already made the predecessor blink.
    std::vector<ObjectId> blinkedContacts_;
    // The rotten teeth the rotten-tooth tool has counted.
    std::vector<ObjectId> lookedAtTeeth_;
    bool reportedToLevel_ = false;
    // Since the last press: the item touched one of its spots (or a rotten tooth, for the mirror).
    bool touchedASpot_ = false;
};

}  // namespace tt
