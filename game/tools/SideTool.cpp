/*
 * Runs a side tool's job as one coroutine: contact with the target starts Sequence, which hides
 * and locks the other tools, flies to the goal, plays the animation and sound, then hands the tool
 * back to ItemDragScript for the glide home. While doingWork is set, further contacts start
 * nothing, a press shows no indicator and a release does not send the tool home. The two classes
 * cooperate through the drag behaviour's flags, which Sequence sets before the flight and resets
 * after the work.
 */
#include "game/tools/SideTool.h"

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/NameCheck.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/ui/CanvasGroup.h"
#include "game/kit/Lookups.h"
#include "game/level/LevelManager.h"
#include "game/state/SoundManager.h"
#include "game/tools/ItemDragScript.h"
#include "game/tools/ToolSteps.h"

namespace tt {

using namespace lookup;

// Records home itself through ItemDragAwake, so the item must already stand at its resting place
// when this runs.
void SideTool::Awake() {
    doingWork = false;
    SetActive(indicator, false);
    ComponentOf<ItemDragScript>(gameObject()).ItemDragAwake();
}

void SideTool::OnPointerDown(const PointerEventData&) {
    // Cleared on each press so that LetGoWithoutEffect speaks of the current carry and not of an
    // earlier one that reached the target.
    reachedTarget_ = false;
    if (!doingWork) SetActive(indicator, true);
}

void SideTool::OnPointerUp(const PointerEventData&) {
    SetActive(indicator, false);
}

void SideTool::OnTriggerEnter2D(Collider2D& other) {
    // A tool at work is not started again: the frame its drag still follows the finger can carry it
    // off its target and the flight back onto it.
    if (doingWork || &other.gameObject() != target.get()) return;
    reachedTarget_ = true;
    GoToPositionAndAnimate(target.get());
}

// The target goes in as a Ref because the routine first reads it after a wait, and Require checks
// it at that point.
void SideTool::GoToPositionAndAnimate(GameObject* targetPosition, float) {
    StartCoroutine(Sequence(Ref<GameObject>(targetPosition)), "GoToPositionAndAnimate");
}

Routine SideTool::Sequence(Ref<GameObject> goal) {
    doingWork = true;
    SetActive(indicator, false);
    SetActive(buttonsHolder, false);
    // The lock falls in the next frame and also covers this tool, as a child of the side-tools
    // holder. From then on its drag behaviour no longer moves it and the flight has the position
    // to itself.
    DisableMovementForAllItemsAfterTime(0);
    co_await EndOfFrame();

    ShowItems(false);
    ItemDragScript& drag = ComponentOf<ItemDragScript>(gameObject());
    // Keeps the drag behaviour from gliding the tool home during the work; it is turned back on
    // once the idle animation starts.
    drag.returnToStartPosition = false;
    // The tool counts as held while it is carried.
    drag.isHoldingItem = true;
    // Its water is gone for good.
    if (gameObject().name() == WaterRemovalToolName)
        ComponentOf<BoxCollider2D>(target.Require()).SetEnabled(false);

    Transform& self = transform();
    const glm::vec3 parentPosition = self.parent() ? self.parent()->localPosition() : glm::vec3(0);
    // Turns the goal's local position into the tool's parent space by subtraction: a goal at (300,
    // 200) and a parent at (100, -50) give (200, 250). This holds when goal and parent share the
    // same parent and the tool's parent is neither scaled nor rotated.
    const glm::vec2 g = glm::vec2(goal.Require().transform().localPosition()) - glm::vec2(parentPosition);
    const glm::vec3 g3(g, 0);
    while (glm::distance(glm::vec2(self.localPosition()), g) > FlightArrival) {
        const glm::vec3 from = self.localPosition();
        const glm::vec3 toGoal = g3 - from;
        const float length = glm::length(toGoal);
        // From 2000 units away the first step covers 1600 and the second lands exactly on the
        // goal. The division is reached only when length exceeds FlightStep, so it never divides
        // by zero.
        self.SetLocalPosition(length <= FlightStep ? g3 : from + toGoal / length * FlightStep);
        co_await WaitForSeconds(FlightStepSeconds);
    }
    // Closes the last gap of up to 10 units, also when the tool began that near and the loop never
    // ran.
    self.SetLocalPosition(g3);
    tools::RunningLevel().DeactivateInnerItemsMovement();
    anim.Require().Play(gameObject().name() + ActiveSuffix);
    if (playTargetAnimation) {
        const GameObject& t = target.Require();
        ComponentOf<Animator>(ChildAt(t, 0)).Play(t.name() + ActiveSuffix);
    }
    if (!soundName.empty()) SoundManager::PlaySound(soundName);
    co_await WaitForSeconds(activeAnimationLength);

    anim.Require().Play(gameObject().name() + IdleSuffix);
    // The working sound ends with the work, also when it is one that loops.
    if (!soundName.empty()) SoundManager::StopSound(soundName);
    ItemDragScript& after = ComponentOf<ItemDragScript>(gameObject());
    after.isHoldingItem = false;
    after.returnToStartPosition = true;
    // Set by hand because unlocking does not send side tools home; the glide begins once the drag
    // behaviour is enabled again.
    after.returningToStartPosition = true;
    SetActive(buttonsHolder, true);
    ShowItems(true);
    co_await EndOfFrame();

    // Cleared only after the frame has ended, so until then a renewed contact with the target is
    // still ignored. It comes before the unlock, so the tool is free for new work when it can be
    // dragged again.
    doingWork = false;
    EnableMovementForAllItems();
}

void SideTool::ShowItems(bool show) {
    GameObject* holder = itemsHolder.get();
    if (!holder) return;
    // Through a fade group, not by switching the holder off, which would stop the routines of a
    // tool of the strip still at work (a taping tool between taps, a waiting tool, the mirror about
    // to be put away) for good.
    CanvasGroup* group = holder->GetComponent<CanvasGroup>();
    if (!group) group = &holder->AddComponent<CanvasGroup>();
    if (!show) {
        // Hiding and showing must alternate: a second hide in a row would store the hidden look,
        // and the next show would bring back alpha 0.
        itemsLook_ = {group->alpha, group->interactable, group->blocksRaycasts};
        group->alpha = 0;
        group->interactable = false;
        group->blocksRaycasts = false;
    } else {
        group->alpha = itemsLook_.alpha;
        group->interactable = itemsLook_.interactable;
        group->blocksRaycasts = itemsLook_.blocksRaycasts;
    }
}

void SideTool::DisableMovementForAllItemsAfterTime(float seconds) {
    const Transform* parent = transform().parent();
    StartCoroutine(tools::LockGroupAfter(itemsHolder, parent ? &parent->gameObject() : nullptr, seconds),
                   "DisableMovementForAllItemsAfterTime");
}

void SideTool::EnableMovementForAllItems() {
    const Transform* parent = transform().parent();
    tools::SetGroupMovement(itemsHolder.get(), parent ? &parent->gameObject() : nullptr, true);
}

void SideTool::DeclareCalls(CallTable& t) {
    // Registered through the one-argument wrapper because a default argument is not part of a
    // member function's type.
    t.Add("GoToPositionAndAnimate", &SideTool::GoToPositionAndAnimateCall);
    t.Add("DisableMovementForAllItemsAfterTime", &SideTool::DisableMovementForAllItemsAfterTime);
    t.Add("EnableMovementForAllItems", &SideTool::EnableMovementForAllItems);
}

void SideTool::DeclareNames(NameCheck& names) const {
    const std::string& name = gameObject().name();
    if (const Animator* animator = anim.get()) {
        animator->DeclarePlays(names, name + ActiveSuffix);
        animator->DeclarePlays(names, name + IdleSuffix);
    } else {
        names.Problem("SideTool of '" + name + "' has no animator");
    }
    const GameObject* t = target.get();
    if (!t) {
        names.Problem("SideTool of '" + name + "' has no target");
        // The checks below all read the target, so they end here without one.
        return;
    }
    if (name == WaterRemovalToolName && !t->GetComponent<BoxCollider2D>())
        names.Problem("SideTool of '" + name + "': its target '" + t->name() + "' has no box trigger");
    if (!playTargetAnimation) return;
    // The child count is tested first because GetChild(0) needs a child to return.
    const Animator* look = t->transform().childCount() > 0
                               ? t->transform().GetChild(0)->gameObject().GetComponent<Animator>()
                               : nullptr;
    if (look)
        look->DeclarePlays(names, t->name() + ActiveSuffix);
    else
        names.Problem("SideTool of '" + name + "': its target '" + t->name() +
                      "' has no first child with an animator");
}

}  // namespace tt
