/*
 * Lets the light's trigger contacts decide whether a tap counts, and turns a counted tap into a
 * point for the whole panel. The light sets visible, OnPointerDown checks it, and BacteriaClicked
 * adds to the points shared through MouthBacteriaItemGameManager, updates the counter and reports
 * completion. The manager must have registered itself in its Awake before the first squash.
 */
#include "game/minigames/bacteria/Bacteria.h"

#include <sstream>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/ui/Text.h"
#include "game/kit/Lookups.h"
#include "game/minigames/bacteria/MouthBacteriaItemGameManager.h"
#include "game/state/SoundManager.h"

namespace tt {

using namespace lookup;

namespace {

constexpr const char* SquashSound = "BoneMatchedSound";

// A whole number is written without decimals.
std::string PlainNumber(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

}  // namespace

void Bacteria::Awake() {
    alreadySquashed = false;
    // A copy of a bacterium under the light is not under it until the light touches it.
    SetVisible(false);
}

void Bacteria::SetVisible(bool lit) {
    visible = lit;
    SetActive(darkLook, !lit);
}

void Bacteria::OnTriggerEnter2D(Collider2D& other) {
    if (other.gameObject().name() == LightName) SetVisible(true);
}

void Bacteria::OnTriggerExit2D(Collider2D& other) {
    if (other.gameObject().name() == LightName) SetVisible(false);
}

// The light test sits here; BacteriaClicked, which is also registered for calls by name, does not
// repeat it.
void Bacteria::OnPointerDown(const PointerEventData&) {
    if (visible) BacteriaClicked();
}

void Bacteria::BacteriaClicked() {
    MouthBacteriaItemGameManager& game = MouthBacteriaItemGameManager::gameManager.Require();
    float& points = MouthBacteriaItemGameManager::points;
    // Refusing taps once the goal is reached keeps the counter from going below 0 and
    // GameCompleted from being started again by a late tap. With a goal of 5, the fifth squash
    // shows 0 and completes the game.
    if (alreadySquashed || points >= game.pointsForLevelComplete) return;
    alreadySquashed = true;
    points += 1;
    ComponentOf<Animator>(ChildAt(gameObject(), 0)).Play(ExplosionAnimation, -1, 0);
    SoundManager::PlaySound(SquashSound);
    game.bacteriasNumberHolder.Require().text = PlainNumber(game.pointsForLevelComplete - points);
    game.OnCountChanged();
    if (points == game.pointsForLevelComplete) game.GameCompleted();
}

void Bacteria::DeclareCalls(CallTable& t) {
    t.Add("BacteriaClicked", &Bacteria::BacteriaClicked);
}

void Bacteria::DeclareNames(NameCheck& names) const {
    const Transform& t = transform();
    const Animator* body =
        t.childCount() > 0 ? t.GetChild(0)->gameObject().GetComponent<Animator>() : nullptr;
    if (!body) {
        names.Problem("Bacteria '" + gameObject().name() + "' has no animated body as its first child");
        return;
    }
    for (const char* state : {MouthBacteriaItemGameManager::JumpState, ExplosionAnimation,
                              MouthBacteriaItemGameManager::SquashedState})
        body->DeclarePlays(names, state);
    // SquashEveryBacterium moves the body to the local position of this child, so the body needs
    // one.
    if (body->transform().childCount() == 0)
        names.Problem("Bacteria '" + gameObject().name() + "' has no squashed resting point in its body");
}

}  // namespace tt
