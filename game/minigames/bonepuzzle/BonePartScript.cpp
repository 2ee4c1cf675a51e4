/*
 * Pointer and trigger events drive one puzzle piece. A press enables its collider and stops a
 * glide under way, and a release disables the collider and starts the glide home. Contact with an
 * object of equal index makes the match, which moves the piece over, plays the success animation
 * there and gives the manager a point. Both movements are routines that take small timed steps.
 * From a match on, boneMatched shuts out presses, releases and contacts until the manager clears
 * it.
 */
#include "game/minigames/bonepuzzle/BonePartScript.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/NameCheck.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/RenderSystem.h"
#include "game/kit/Lookups.h"
#include "game/minigames/bonepuzzle/BonePuzzleManager.h"
#include "game/state/SoundManager.h"
#include "game/tools/ItemDragScript.h"

namespace tt {

using namespace lookup;

namespace {

constexpr const char* GlideBackRoutine = "ReturnToStartPosition";

// Never overshoots: a target within `most` is returned exactly, which also keeps a zero distance
// out of the division. With 50 units to go and a `most` of 20, the result lies two fifths of the
// way along.
glm::vec3 MoveTowards(const glm::vec3& from, const glm::vec3& to, float most) {
    const glm::vec3 d = to - from;
    const float length = glm::length(d);
    if (length <= most || length <= 0) return to;
    return from + d * (most / length);
}

}  // namespace

void BonePartScript::Awake() {
    boneMatched = false;
    // Read once, as a local position; the glide home and the manager's reset both send the piece
    // here.
    startPosition = transform().localPosition();
}

void BonePartScript::SetTrigger(bool on) {
    ComponentOf<Collider2D>(gameObject()).SetEnabled(on);
}

void BonePartScript::OnPointerDown(const PointerEventData&) {
    if (!part || boneMatched) return;
    // Caught on its way back: the finger has it now.
    StopCoroutine(GlideBackRoutine);
    SetTrigger(true);
}

void BonePartScript::OnPointerUp(const PointerEventData&) {
    if (!part || boneMatched) return;
    SetTrigger(false);
    ReturnToStartPosition();
}

void BonePartScript::ReturnToStartPosition() {
    // Stopping by name first keeps two glides from running at once, which would move the piece two
    // steps per interval.
    StopCoroutine(GlideBackRoutine);
    StartCoroutine(GlideBack(), GlideBackRoutine);
}

Routine BonePartScript::GlideBack() {
    while (true) {
        const glm::vec3 at = transform().localPosition();
        // From 50 units away at 20 per step the distance runs 50, 30, 10, 0, and the next pass
        // ends here. A piece that is already within range is put home without gliding.
        if (glm::distance(at, startPosition) < HomeDistance) {
            transform().SetLocalPosition(startPosition);
            co_return;
        }
        const RenderSystem* render = runtime().GetSystem<RenderSystem>();
        const float dpi = render ? render->screen().dpi : ReferenceDpi;
        const float speed = BonePuzzleManager::bonePuzzleManager.Require().bonePartsReturningSpeed;
        // The step grows with screen density: a speed of 20 moves 20 units at 96 dpi and 40 at
        // 192. Without a render system the factor is 1.
        transform().SetLocalPosition(MoveTowards(at, startPosition, speed * dpi / ReferenceDpi));
        co_await WaitForSeconds(StepSeconds);
    }
}

void BonePartScript::OnTriggerEnter2D(Collider2D& other) {
    if (!part || boneMatched) return;
    const BonePartScript* slot = other.gameObject().GetComponent<BonePartScript>();
    if (!slot || slot->boneIndex != boneIndex) return;
    StopCoroutine(GlideBackRoutine);
    StartCoroutine(MoveOnto(&other.gameObject()));
    // Set during the contact itself, so the release that follows cannot start a glide against
    // MoveOnto, and a second contact cannot score again.
    boneMatched = true;
    auto& drag = ComponentOf<ItemDragScript>(gameObject());
    drag.draggingSpeed = 0;
    SetTrigger(false);
    transform().SetLocalScale({0, 0, 0});
    SoundManager::PlaySound(BoneMatchedSound);
    ComponentOf<Animator>(other.gameObject()).Play(BonesSuccess, -1, 0);
    SetActive(smallImageObject, false);
    BonePuzzleManager::bonePuzzleManager.Require().UpdateProgressBar();
}

Routine BonePartScript::MoveOnto(Ref<GameObject> slot) {
    ComponentOf<ItemDragScript>(gameObject()).SetEnabled(false);
    while (slot) {
        const glm::vec2 target(slot->transform().localPosition());
        glm::vec2 at(transform().localPosition());
        if (glm::distance(at, target) < SnapDistance) {
            transform().SetLocalPosition({target, 0});
            co_return;
        }
        // Each step covers a share of the way that is left: a frame of 0.02 s gives 0.3, so 10
        // units shrink to 7, then 4.9. The cap of 1 stops frames longer than a fifteenth of a
        // second from overshooting.
        at = glm::mix(at, target, std::min(1.0f, SnapRate * runtime().time().deltaTime));
        transform().SetLocalPosition({at, 0});
        co_await WaitForSeconds(SnapStepSeconds);
    }
}

void BonePartScript::DeclareCalls(CallTable& t) {
    t.Add("ReturnToStartPosition", &BonePartScript::ReturnToStartPosition);
}

void BonePartScript::DeclareNames(NameCheck& names) const {
    const std::string who = "BonePartScript of '" + gameObject().name() + "'";
    if (!gameObject().GetComponent<Collider2D>()) names.Problem(who + " has no 2D collider");
    if (part && !gameObject().GetComponent<ItemDragScript>()) names.Problem(who + " has no drag behaviour");
    if (!part) {
        const Animator* a = gameObject().GetComponent<Animator>();
        if (!a || !a->controller() || a->controller()->FindState(BonesSuccess) < 0)
            names.Problem(who + " (a slot) has no state \"" + std::string(BonesSuccess) + "\"");
    }
}

}  // namespace tt
