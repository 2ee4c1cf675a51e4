/*
 * Removes an object, or the parent it hangs from, when an animation event calls for it by name.
 */
#include "game/menus/ObjectEvents.h"

#include "engine/core/Runtime.h"

namespace tt {

// For effects whose animated part sits below the object to be removed. An object at the top of the
// scene has no parent and throws.
void ObjectEvents::DestroyParentObject() {
    Transform* parent = transform().parent();
    if (!parent) throw MissingReference("MissingReference: '" + gameObject().name() + "' has no parent");
    runtime().Destroy(parent->gameObject());
}

void ObjectEvents::DestroyObject() {
    runtime().Destroy(gameObject());
}

// The strings must match the names stored in the clips, including the capital L in
// PLayLoadingTextJumpSound.
void ObjectEvents::DeclareCalls(CallTable& t) {
    t.Add("DestroyParentObject", &ObjectEvents::DestroyParentObject);
    t.Add("DestroyObject", &ObjectEvents::DestroyObject);
    t.Add("PlayMouthBacteriaJumpSound", &ObjectEvents::PlayMouthBacteriaJumpSound);
    t.Add("PlayBacteriaSquashedSound", &ObjectEvents::PlayBacteriaSquashedSound);
    t.Add("PlayLoadingSwooshSound", &ObjectEvents::PlayLoadingSwooshSound);
    t.Add("PlayLoadingTextComeSound", &ObjectEvents::PlayLoadingTextComeSound);
    t.Add("PLayLoadingTextJumpSound", &ObjectEvents::PLayLoadingTextJumpSound);
}

}  // namespace tt
