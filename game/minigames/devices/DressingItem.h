#pragma once
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/TriggerHandler2D.h"
#include "game/tools/HoldItemOverItem.h"

namespace tt {

// The last step of a patient: the dressing tool dresses the patient when it reaches "DressingPlace",
// but only once the tools it waits for are finished; until then touching the place makes those tools
// blink. The hold-over-target behaviour beside it asks the same question before it finishes its spot.
class DressingItem : public Behaviour<DressingItem>,
                     public TriggerHandler2D,
                     public HoldItemOverItem::FinishGate {
  public:
    static constexpr const char* DressingPlace = "DressingPlace";

    Ref<Animator> characterAnimator;
    bool alreadyDressed = false;
    // Tools with a hold-over-target or a taping behaviour; any other object is skipped.
    std::vector<Ref<GameObject>> lastTwoItems;

    bool CheckIfLastTwoItemsAreFinished() override;

    void Awake() override;
    void Start() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    void OnTriggerExit2D(Collider2D& other) override;
    void DeclareNames(NameCheck& names) const override;

  private:
    // The shown patient's animation: the first child of the first child of the level's character holder.
    void FindCharacterAnimator();
};

}  // namespace tt
