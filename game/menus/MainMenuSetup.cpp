/*
 * Moves the sound button to its height at once and starts the character's idle animation from a
 * short coroutine, which does so only in the main scene.
 */
#include "game/menus/MainMenuSetup.h"

#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"

namespace tt {

void MainMenuSetup::Awake() {
    if (RectTransform* rect = RectTransform::Of(&soundButton->transform()))
        rect->SetAnchoredPosition({rect->anchoredPosition().x, SoundButtonY});
    StartCoroutine(StartDentist(), "StartDentist");
}

Routine MainMenuSetup::StartDentist() {
    co_await WaitForSeconds(0.01f);
    // Other scenes end here quietly, while in the main scene a missing character or animator is an
    // error.
    if (runtime().activeSceneName() != "MainScene") co_return;
    GameObject* dentist = runtime().Find(DentistName);
    Transform* body = dentist ? dentist->transform().GetChild(0) : nullptr;
    Animator* animator = body ? body->gameObject().GetComponent<Animator>() : nullptr;
    if (!animator) throw MissingReference(std::string("MissingReference: no animated ") + DentistName);
    animator->Play(DentistIdleState, 0, 0);
}

// Uses the same scene test as StartDentist, but a character without a child or animator is passed
// over instead of throwing. The child count is tested first because child 0 is read next.
void MainMenuSetup::DeclareNames(NameCheck& names) const {
    if (runtime().activeSceneName() != "MainScene") return;
    names.ScenePath(DentistName);
    if (const GameObject* dentist = runtime().Find(DentistName);
        dentist && dentist->transform().childCount() > 0)
        if (const auto* animator = dentist->transform().GetChild(0)->gameObject().GetComponent<Animator>())
            animator->DeclarePlays(names, DentistIdleState);
}

}  // namespace tt
