#pragma once
#include "engine/core/Component.h"

namespace tt {

// Animation-event targets of one-shot effects: the clip's last frame takes the effect away.
class ObjectEvents : public Behaviour<ObjectEvents> {
  public:
    void DestroyParentObject();
    void DestroyObject();
    // Kept for the clips that name them; they make no sound of their own.
    void PlayMouthBacteriaJumpSound() {}
    void PlayBacteriaSquashedSound() {}
    void PlayLoadingSwooshSound() {}
    void PlayLoadingTextComeSound() {}
    void PLayLoadingTextJumpSound() {}

    static void DeclareCalls(CallTable& t);
};

}  // namespace tt
