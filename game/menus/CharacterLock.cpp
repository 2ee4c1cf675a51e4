/*
 * Removes a card's lock picture once, on request, and lists that picture for the name check while
 * a removable lock is set.
 */
#include "game/menus/CharacterLock.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"

namespace tt {

namespace {
constexpr const char* LockImage = "LockImage";
}  // namespace

void CharacterLock::UnlockCharacter() {
    if (lockType != 1 && lockType != 2) return;
    Log::Info("Unlocking character " + std::to_string(lockIndex));
    // Looked up before anything changes: if the picture is missing, the throw leaves lockType as
    // it was.
    Transform* lockImage = transform().Find(LockImage);
    if (!lockImage)
        throw MissingReference(std::string("MissingReference: no \"") + LockImage + "\" on " +
                               gameObject().name());
    lockImage->gameObject().SetActive(false);
    // A second call now returns at the first test.
    lockType = NoLock;
}

void CharacterLock::DeclareCalls(CallTable& t) {
    t.Add("UnlockCharacter", &CharacterLock::UnlockCharacter);
    t.Add("CharacterClicked", &CharacterLock::CharacterClicked);
}

void CharacterLock::DeclareNames(NameCheck& names) const {
    if (lockType == 1 || lockType == 2) names.Path(gameObject(), LockImage);
}

}  // namespace tt
