#pragma once
#include "engine/core/Component.h"

namespace tt {

// Beside the item strip's fade group and animator. The level setup leaves the strip invisible and
// untouchable; the strip's "ShowItems" animation fades the group in and, with an event at its end,
// lets the items take presses again (a fade group's interactivity is not an animated property).
class ItemStrip : public Behaviour<ItemStrip> {
  public:
    void SetStripInteractable(bool interactable);

    static void DeclareCalls(CallTable& t);
};

}  // namespace tt
