#pragma once
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/input/PointerHandlers.h"
#include "engine/physics/TriggerHandler2D.h"
#include "game/level/ToolBehaviour.h"

namespace tt {

// A tool from the side-tools holder with one fixed target: once it touches the target it flies onto
// it, plays its working animation there for `activeAnimationLength` seconds and glides home. While it
// works the phase's items are hidden (faded out, still running) and locked with the other side tools
// and the outer items, and the button bar is hidden. The water-removal tool works its target only once.
class SideTool : public Behaviour<SideTool>,
                 public TriggerHandler2D,
                 public PointerDownHandler,
                 public PointerUpHandler,
                 public ToolBehaviour {
  public:
    static constexpr const char* WaterRemovalToolName = "WaterRemovalTool";
    static constexpr const char* ActiveSuffix = "Active";
    static constexpr const char* IdleSuffix = "Idle";
    static constexpr float FlightStep = 1600;  // most units the flight moves per step
    static constexpr float FlightStepSeconds = 0.02f;
    static constexpr float FlightArrival = 10;  // units from the goal that count as there

    Ref<GameObject> buttonsHolder;
    // Has the states "<tool>Active" and "<tool>Idle".
    Ref<Animator> anim;
    float activeAnimationLength = 2;
    Ref<GameObject> itemsHolder;
    Ref<GameObject> target;
    bool doingWork = false;
    Ref<GameObject> indicator;  // optional: shown while the tool is pressed
    std::string soundName;      // optional: played when the tool reaches its target
    // The target's first child plays "<target>Active" too.
    bool playTargetAnimation = false;

    // Starts the sequence toward `targetPosition`; the stay is always activeAnimationLength.
    void GoToPositionAndAnimate(GameObject* targetPosition, float timeOnPosition = 0);
    // Locks the phase's items, the side tools and the outer items after `seconds` (0: next frame).
    void DisableMovementForAllItemsAfterTime(float seconds);
    // Unlocks them; the items and the outer items glide home.
    void EnableMovementForAllItems();

    // A released side tool stays where it is while it works.
    bool KeepsReleasedItemInPlace() const override { return doingWork; }
    bool LetGoWithoutEffect() const override { return !reachedTarget_; }

    void Awake() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnTriggerEnter2D(Collider2D& other) override;

    static void DeclareCalls(CallTable& t);
    void DeclareNames(NameCheck& names) const override;

  private:
    Routine Sequence(Ref<GameObject> goal);
    // Hides the phase's items while the tool works, and shows them as they were.
    void ShowItems(bool show);
    void GoToPositionAndAnimateCall(GameObject* targetPosition) { GoToPositionAndAnimate(targetPosition); }

    struct Look {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    Look itemsLook_;
    bool reachedTarget_ = false;  // since the last press
};

}  // namespace tt
