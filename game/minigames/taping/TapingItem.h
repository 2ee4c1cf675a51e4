#pragma once
#include <glm/glm.hpp>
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

// A level tool worked by tapping: dragged onto one of its spots it flies there and stays, and each
// tap plays its animation and sound until the last tap finishes the spot. When every spot is done
// the tool reports to the level and glides home. While it stands on a spot every other tool is locked.
class TapingItem : public Behaviour<TapingItem>,
                   public TriggerHandler2D,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public ToolBehaviour {
  public:
    static constexpr float TapSeconds = 0.7f;      // a tap's animation; taps meanwhile are ignored
    static constexpr float HideTargetSeconds = 1;  // a finished spot's picture stays this long
    static constexpr float ArrivalStepSeconds = 0.02f;
    static constexpr float ArrivalStep = 0.2f;    // world units per step toward the spot
    static constexpr float ArrivalDistance = 10;  // world units that count as on the spot

    // ---- Spots
    std::vector<Ref<GameObject>> allTargetItems;
    int targetItemsCountMin = 1;
    int targetItemsCountMax = 1;
    std::vector<Ref<GameObject>> targetItems;
    std::vector<bool> itemsDone;
    std::vector<Ref<GameObject>> allIndicatorImagesObjectHolders;
    std::vector<Ref<GameObject>> indicatorImagesObjects;

    // ---- Tapping
    int tapsNeeded = 3;
    int tapsOnItem = 0;
    bool readyForTapping = false;
    bool canTap = true;

    // ---- Interface around the tool
    Ref<GameObject> tutorialObjectHolder;
    Ref<GameObject> buttonsHolder;
    Ref<Image> tutorialImageHolder;
    SpritePtr thisItemTutorialImage;
    Ref<GameObject> tutorialCheckImageObjectHolder;
    bool thisItemMakesCharacterSad = false;

    // ---- Looks
    bool itemAnimatedWhenOverItem = true;
    Ref<Animator> anim;
    std::string animationName;
    bool playFinishedItemUsingParticle = false;
    bool ObjectAnimateWhenTargetReached = false;
    Ref<GameObject> activeGameobject;
    bool hideTargetGraphics = false;
    bool swapItemGraphics = false;
    Ref<GameObject> activeItemGraphicsHolder;
    Ref<GameObject> inactiveItemGraphicsHoler;
    bool setItemScaleWhenTargetReached = false;
    glm::vec3 itemReachedScale{1, 1, 1};
    std::string itemSound;
    Ref<GameObject> tappingAnimationHolder;

    // ---- Operations
    // Draws this treatment's spots; the candidates not drawn are destroyed.
    void SetItemAwake() override;
    bool CheckIfAllItemsAreFinished() const;
    // Flies onto `target` and gets ready for taps; `timeOnPosition` is not used.
    void GoToPositionAndAnimate(GameObject* target, float timeOnPosition = 0);
    // Locks the sibling tools (this one included) and the level's outer tools after `time` seconds
    // (0: from the next frame).
    void DisableMovementForAllItemsAfterTime(float time);
    // Unlocks them and sends them home.
    void EnableMovementForAllItems();

    // ---- As a tool of the level
    RowPlaces Places() const override { return RowPlaces::Tapped; }
    std::span<Ref<GameObject>> CandidateSpots() override { return allTargetItems; }
    std::span<Ref<GameObject>> CandidateMarkers() override { return allIndicatorImagesObjectHolders; }
    bool ShowRestingLook() override;

    // ---- Events
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnTriggerEnter2D(Collider2D& other) override;

    static void DeclareCalls(CallTable& t);
    void DeclareNames(NameCheck& names) const override;

  private:
    Routine Arrival(Ref<GameObject> target);
    Routine Tap();

    void PickUp();
    void PutDown();
    void FinishSpot(GameObject& spot);
    void ReportToLevel();
    void ShowUnfinishedIndicators(bool show);
    void HideAllIndicators();
    void PlayCheckIcon(const char* state);
    int IndexOf(const GameObject* spot) const;
    ItemDragScript& Drag() const;
    LevelManager& Level() const;
    void GoToPositionAndAnimateCall(GameObject* target) { GoToPositionAndAnimate(target); }
};

}  // namespace tt
