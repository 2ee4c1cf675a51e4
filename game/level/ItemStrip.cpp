/*
 * Switches whether the item strip takes presses by setting its fade group's flag, and registers
 * that switch by name so that an animation event can call it.
 */
#include "game/level/ItemStrip.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace tt {

void ItemStrip::SetStripInteractable(bool interactable) {
    CanvasGroup* group = GetComponent<CanvasGroup>();
    if (!group)
        throw MissingReference("MissingReference: the item strip '" + gameObject().name() +
                               "' has no fade group");
    group->interactable = interactable;
}

void ItemStrip::DeclareCalls(CallTable& t) {
    t.Add("SetStripInteractable", &ItemStrip::SetStripInteractable);
}

}  // namespace tt
