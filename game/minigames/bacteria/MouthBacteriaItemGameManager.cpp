/*
 * Keeps the score of the bacteria panel and passes its completion up the chain of tools. Each
 * Bacteria adds to the static points through gameManager and calls GameCompleted at the goal;
 * Completion then marks the sub-item, its parent tool and the level phase, going one level further
 * only when the check before it succeeds. The marks are set before each check, and OnEnable plays
 * those already earned when the panel opens again.
 */
#include "game/minigames/bacteria/MouthBacteriaItemGameManager.h"

#include <algorithm>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/kit/Lookups.h"
#include "game/level/LevelManager.h"
#include "game/minigames/bacteria/Bacteria.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ToolSteps.h"

namespace tt {

using namespace lookup;

namespace {

RectTransform& RectOf(const GameObject& o) {
    RectTransform* rect = RectTransform::Of(&o.transform());
    if (!rect) throw MissingReference("MissingReference: '" + o.name() + "' has no layout rectangle");
    return *rect;
}

void PlayDone(const Ref<GameObject>& mark) {
    if (GameObject* m = mark.get())
        ComponentOf<Animator>(*m).Play(MouthBacteriaItemGameManager::ItemDoneAnimation, -1, 0);
}

}  // namespace

// The count restarts with each newly created panel, not with each opening, because OnEnable leaves
// points alone. Registering in gameManager is what lets the bacteria find this panel.
void MouthBacteriaItemGameManager::Awake() {
    points = 0;
    if (GameObject* finished = closeButtonFinishedAnimationHolder.get())
        if (Transform* close = finished->transform().parent())
            RectOf(close->gameObject()).SetAnchoredPosition({CloseButtonX, CloseButtonY});
    gameManager = *this;
}

void MouthBacteriaItemGameManager::OnEnable() {
    if (points >= pointsForLevelComplete) PlayDone(checkMark);
    for (const Ref<HoldItemOverItem>* item : {&item1, &item2, &item3})
        if (HoldItemOverItem* tool = item->get())
            if (tool->CheckIfAllItemsAreFinished()) PlayDone(tool->finishedUsingItemMarkHolder);
}

void MouthBacteriaItemGameManager::OnCountChanged() {
    const Text* counter = bacteriasNumberHolder.get();
    if (!counter) return;
    if (auto* pop = counter->gameObject().GetComponent<Animator>()) pop->Play(CounterPopState, -1, 0);
}

GameObject& MouthBacteriaItemGameManager::CreateOneBacteria() {
    // The index draw below needs at least one template, so an empty list is refused before
    // anything is created.
    if (bacterias.empty())
        throw MissingReference("MissingReference: '" + gameObject().name() + "' has no bacteria to copy");
    Random& random = runtime().random();
    const glm::vec2 from = RectOf(topLeftBorderForBacteriaCreation.Require()).anchoredPosition();
    const glm::vec2 to = RectOf(bottomRightBorderForBacteriaCreation.Require()).anchoredPosition();
    const float x = random.Range(from.x, to.x);
    const float y = random.Range(from.y, to.y);
    GameObject& original = bacterias[std::size_t(random.Range(0, int(bacterias.size())))].Require();
    Transform& root = rootObjectsForBacterias.Require().transform();
    GameObject& copy =
        runtime().Instantiate(original, glm::vec3(x, y, 0), original.transform().rotation(), &root);
    copy.transform().SetLocalScale({1, 1, 1});
    // The borders were read as anchored positions, so the same pair is applied as one here, after
    // Instantiate has put the copy under its root.
    RectOf(copy).SetAnchoredPosition({x, y});
    Animator& body = ComponentOf<Animator>(ChildAt(copy, 0));
    body.speed = random.Range(minBacteriaAnimationSpeed, maxBacteriaAnimationSpeed);
    body.Play(JumpState, -1, 0);
    return copy;
}

void MouthBacteriaItemGameManager::GameCompleted() {
    StartCoroutine(Completion(), "GameCompleted");
}

// Puts every tagged bacterium into the squashed pose, tapped or not. Speed goes back to 1 because
// CreateOneBacteria may have given the body another, and the body moves to its first child's local
// position. The alreadySquashed flags stay as they are; once the goal is reached, the points test
// in BacteriaClicked turns taps away.
void MouthBacteriaItemGameManager::SquashEveryBacterium() {
    const Transform& root = rootObjectsForBacterias.Require().transform();
    for (int i = 0; i < root.childCount(); ++i) {
        GameObject& bacterium = root.GetChild(i)->gameObject();
        if (!bacterium.CompareTag(Bacteria::Tag)) continue;
        GameObject& body = ChildAt(bacterium, 0);
        Animator& anim = ComponentOf<Animator>(body);
        anim.speed = 1;
        body.transform().SetLocalPosition(ChildAt(body, 0).transform().localPosition());
        anim.Play(SquashedState, -1, 0);
    }
}

// Does all its work before the only wait, and nothing follows that wait. If a sister sub-item is
// still open, it stops after this sub-item's own check mark, and neither the parent tool nor the
// phase count changes.
Routine MouthBacteriaItemGameManager::Completion() {
    SquashEveryBacterium();
    HoldItemOverItem& sub = ComponentOf<HoldItemOverItem>(subitem.Require());
    std::fill(sub.itemsDone.begin(), sub.itemsDone.end(), true);
    PlayDone(checkMark);
    if (sub.CheckIfAllSubitemsAreDone()) {
        HoldItemOverItem& parent = parentItem.Require();
        std::fill(parent.itemsDone.begin(), parent.itemsDone.end(), true);
        if (parent.CheckIfAllItemsAreFinished()) {
            LevelManager& level = tools::RunningLevel();
            // The count goes up before CheckIfPhaseIsFinished is asked, so that this tool is
            // already included.
            level.phaseQuestsCompleted.at(std::size_t(level.currentPhase)) += 1;
            PlayDone(parent.finishedUsingItemMarkHolder);
            SetActive(closeButtonFinishedAnimationHolder, true);
            if (level.CheckIfPhaseIsFinished()) {
                ComponentOf<ParticleSystem>(level.successParticleHolder.Require()).Play();
                // With three phases, phases 0 and 1 offer the next-phase button, while phase 2
                // goes straight to CameraButtonPhaseClicked. The cast to int makes an empty list
                // give -1 instead of wrapping to a huge number.
                if (level.currentPhase < int(level.phaseQuests.size()) - 1)
                    SetActive(level.nextPhaseButton, true);
                else
                    level.CameraButtonPhaseClicked();
            }
        }
    }
    co_await WaitForSeconds(CompletionSeconds);
}

void MouthBacteriaItemGameManager::DeclareCalls(CallTable& t) {
    t.Add("GameCompleted", &MouthBacteriaItemGameManager::GameCompleted);
}

// Only the check mark's animation and the root are checked; a missing check mark is accepted, as
// PlayDone skips an empty one.
void MouthBacteriaItemGameManager::DeclareNames(NameCheck& names) const {
    if (const GameObject* mark = checkMark.get())
        if (const auto* anim = mark->GetComponent<Animator>()) anim->DeclarePlays(names, ItemDoneAnimation);
    // A treatment without the sub-item keeps the panel unused, so an empty opener is no fault here.
    if (!rootObjectsForBacterias) names.Problem("'" + gameObject().name() + "' has no root for its bacteria");
}

}  // namespace tt
