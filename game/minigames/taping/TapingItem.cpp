/*
 * Works a tool that is carried to a spot and tapped there until the spot is done. SetItemAwake
 * draws the spots and has to run first, since the later steps read targetItems and itemsDone side
 * by side. A press picks the tool up, touching an unfinished spot starts Arrival, and from then on
 * readyForTapping turns presses into taps. The last tap goes through FinishSpot, which frees the
 * tool for the next spot or, with none left, reports to the level. Other tools stay locked from
 * the arrival until the end of the last tap.
 */
#include "game/minigames/taping/TapingItem.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Collider2D.h"
#include "game/kit/Lookups.h"
#include "game/level/LevelManager.h"
#include "game/state/SoundManager.h"
#include "game/tools/ItemDragScript.h"
#include "game/tools/ToolSteps.h"

namespace tt {

using namespace lookup;

namespace {

constexpr const char* AnimationHolder = "AnimationHolder";
constexpr const char* ParticleHolder = "ParticleHolder";
// On the first child of the tutorial's check mark.
constexpr const char* CheckIconInvis = "CheckIconInvis";
constexpr const char* CheckIconFinished = "CheckIconFinished";
constexpr const char* SadState = "CharacterSad";
// Composed state names: "<tool>TapingFinal", "<tool>Idle", "<spot>Active".
constexpr const char* TapingFinalSuffix = "TapingFinal";
// Together with the object's own name these form animator states, so renaming a tool or a spot
// means renaming its states: a tool named "Roll" needs "RollTapingFinal" and "RollIdle".
constexpr const char* IdleSuffix = "Idle";
constexpr const char* ActiveSuffix = "Active";
// Every other tool is locked while it works, the side tools too: a side tool's work ends by
// unlocking the strip, which would leave the taping tool on its spot following the finger.
constexpr bool WithSideTools = true;

}  // namespace

// ---------------------------------------------------------------- lookups

int TapingItem::IndexOf(const GameObject* spot) const {
    // Without this test a null spot would match an entry whose object is gone.
    if (!spot) return -1;
    for (std::size_t i = 0; i < targetItems.size(); ++i)
        if (targetItems[i].get() == spot) return int(i);
    return -1;
}

ItemDragScript& TapingItem::Drag() const {
    return ComponentOf<ItemDragScript>(gameObject());
}

LevelManager& TapingItem::Level() const {
    return tools::RunningLevel();
}

bool TapingItem::CheckIfAllItemsAreFinished() const {
    // Also true when no spot was drawn, so PickUp refuses a tool that has nothing to work on.
    return std::all_of(itemsDone.begin(), itemsDone.end(), [](bool done) { return done; });
}

void TapingItem::ShowUnfinishedIndicators(bool show) {
    // A marker beyond the done flags counts as unfinished. With flags true, false only the second
    // marker is switched; that of the finished spot is left as it is.
    for (std::size_t i = 0; i < indicatorImagesObjects.size(); ++i)
        if (i >= itemsDone.size() || !itemsDone[i]) SetActive(indicatorImagesObjects[i], show);
}

void TapingItem::HideAllIndicators() {
    for (auto& marker : indicatorImagesObjects) SetActive(marker, false);
}

void TapingItem::PlayCheckIcon(const char* state) {
    // A tool without a tutorial check mark is allowed and simply shows none.
    if (GameObject* check = tutorialCheckImageObjectHolder.get())
        ComponentOf<Animator>(ChildAt(*check, 0)).Play(state);
}

// ---------------------------------------------------------------- setup

void TapingItem::SetItemAwake() {
    // One set of draws serves spots and markers alike, which is what lets a single index stand for
    // both and for the done flag.
    const std::vector<int> draws =
        tools::DrawSpots(runtime().random(), targetItemsCountMin, targetItemsCountMax, allTargetItems.size());
    for (auto& marker : allIndicatorImagesObjectHolders) SetActive(marker, false);
    canTap = true;
    tapsOnItem = 0;
    // Drawn afresh, so that the chosen spots, their markers and their done flags stay parallel.
    targetItems.clear();
    indicatorImagesObjects.clear();
    // Taking the drawn spots has to come before DestroyAll, which is handed the same list of
    // candidates.
    tools::TakeDrawn(allTargetItems, targetItems, draws);
    if (!allIndicatorImagesObjectHolders.empty())
        tools::TakeDrawn(allIndicatorImagesObjectHolders, indicatorImagesObjects, draws);
    itemsDone.assign(draws.size(), false);
    tools::DestroyAll(runtime(), allTargetItems);
    ShowRestingLook();
}

bool TapingItem::ShowRestingLook() {
    if (!swapItemGraphics) return false;
    SetActive(inactiveItemGraphicsHoler, true);
    SetActive(activeItemGraphicsHolder, false);
    return true;
}

// ---------------------------------------------------------------- holding

void TapingItem::OnPointerDown(const PointerEventData&) {
    // The same press means two things: before the arrival it lifts the tool, afterwards it is a
    // tap. canTap is off while a tap plays, so quick extra presses are dropped and not queued.
    if (!readyForTapping) {
        PickUp();
        return;
    }
    if (canTap && itemAnimatedWhenOverItem) StartCoroutine(Tap(), "Tap");
}

void TapingItem::OnPointerUp(const PointerEventData&) {
    // A release does not count as putting the tool down once it is ready for taps or its dragging
    // is switched off; the buttons hidden by Arrival therefore stay hidden.
    if (!readyForTapping && Drag().enabled()) PutDown();
}

void TapingItem::PickUp() {
    // A locked tool, or one with all its spots done, is not picked up and leaves the panel's
    // buttons alone.
    if (!Drag().enabled() || CheckIfAllItemsAreFinished()) return;
    ShowUnfinishedIndicators(true);
    SetActive(buttonsHolder, false);
    if (Image* image = tutorialImageHolder.get()) image->sprite = thisItemTutorialImage;
    SetActive(tutorialObjectHolder, true);
    PlayCheckIcon(CheckIconInvis);
    if (thisItemMakesCharacterSad && !LevelManager::allItemsDone)
        Level().characterAnimator.Require().Play(SadState);
    if (swapItemGraphics) {
        SetActive(activeItemGraphicsHolder, true);
        SetActive(inactiveItemGraphicsHoler, false);
    }
}

void TapingItem::PutDown() {
    HideAllIndicators();
    SetActive(tutorialObjectHolder, false);
    SetActive(buttonsHolder, true);
}

// ---------------------------------------------------------------- reaching a spot

void TapingItem::OnTriggerEnter2D(Collider2D& other) {
    // A contact counts only while the tool is held, so one gliding home past a spot does not start
    // work there.
    if (!Drag().isHoldingItem) return;
    GameObject& spot = other.gameObject();
    const int i = IndexOf(&spot);
    if (i < 0) return;
    activeGameobject = spot;
    // A finished spot is left alone, and the markers of the others stay visible for the child to
    // go on looking.
    if (itemsDone.at(std::size_t(i))) return;
    HideAllIndicators();
    SetActive(tappingAnimationHolder, true);
    GoToPositionAndAnimate(&spot);
}

void TapingItem::GoToPositionAndAnimate(GameObject* target, float) {
    // The coroutine gets a Ref and not the bare pointer, because it looks the spot up again after
    // each wait.
    StartCoroutine(Arrival(Ref<GameObject>(target)), "GoToPositionAndAnimate");
}

Routine TapingItem::Arrival(Ref<GameObject> target) {
    SetActive(buttonsHolder, false);
    SetActive(tutorialObjectHolder, true);
    DisableMovementForAllItemsAfterTime(0);
    ItemDragScript& drag = Drag();
    // Both flags keep the tool at the spot without a finger on it; FinishSpot sets them back when
    // the work is done.
    drag.returnToStartPosition = false;
    drag.isHoldingItem = true;

    Transform& self = transform();
    while (glm::distance(glm::vec2(self.position()), glm::vec2(target.Require().transform().position())) >
           ArrivalDistance) {
        const glm::vec3 from = self.position();
        const glm::vec3 toSpot = target->transform().position() - from;
        const float length = glm::length(toSpot);
        // Steps have a fixed length, and the last is cut to what remains so that the tool does not
        // swing past the spot: a gap of 2.5 steps is covered as 1, 1 and 0.5. The loop measures
        // the gap without depth, while the step moves in depth too.
        self.SetPosition(length <= ArrivalStep ? from + toSpot : from + toSpot / length * ArrivalStep);
        co_await WaitForSeconds(ArrivalStepSeconds);
    }
    GameObject& spot = target.Require();
    if (ObjectAnimateWhenTargetReached)
        ComponentOf<Animator>(Child(spot, AnimationHolder)).Play(spot.name() + ActiveSuffix);
    // From here OnPointerDown taps instead of picking up. The position is then set exactly, as the
    // loop may stop up to ArrivalDistance short.
    readyForTapping = true;
    self.SetPosition(spot.transform().position());
    if (setItemScaleWhenTargetReached) self.SetLocalScale(itemReachedScale);
    ChildAt(gameObject(), 1).SetActive(true);
    Level().DeactivateInnerItemsMovement();
}

// ---------------------------------------------------------------- tapping

Routine TapingItem::Tap() {
    // Closed before the wait, so a second press during the animation cannot start another Tap and
    // count twice.
    canTap = false;
    // The count goes up only after the animation, so the last tap is recognised one early: with
    // tapsNeeded 3, counts 0 and 1 play the ordinary animation and 2 plays the final one.
    const bool last = tapsOnItem >= tapsNeeded - 1;
    if (!itemSound.empty()) SoundManager::PlaySound(itemSound);
    anim.Require().Play(last ? gameObject().name() + TapingFinalSuffix : animationName);
    SetActive(tappingAnimationHolder, false);
    co_await WaitForSeconds(TapSeconds);

    ++tapsOnItem;
    if (tapsOnItem < tapsNeeded) {
        canTap = true;
        SetActive(tappingAnimationHolder, true);
        co_return;
    }
    // Kept in a local of its own, since activeGameobject follows the latest spot touched and may
    // change during the wait below. The spot may also be gone by then, hence the tests before it
    // is used.
    Ref<GameObject> spot = activeGameobject;
    FinishSpot(spot.Require());
    if (hideTargetGraphics) {
        co_await WaitForSeconds(HideTargetSeconds);
        if (spot) Child(*spot, AnimationHolder).SetActive(false);
    }
    if (playFinishedItemUsingParticle && spot) {
        SoundManager::PlaySound("SmallParticle");
        ComponentOf<ParticleSystem>(Child(*spot, ParticleHolder)).Play();
    }
    // The tools are released only after the spot's graphics and particles are dealt with, so no
    // other tool starts work in between.
    EnableMovementForAllItems();
    Level().ActivateInnerItemsMovement();
}

void TapingItem::FinishSpot(GameObject& spot) {
    // Marked first, because the markers and both checks for a finished tool below read this flag.
    itemsDone.at(std::size_t(IndexOf(&spot))) = true;
    anim.Require().Play(gameObject().name() + IdleSuffix);
    ItemDragScript& drag = Drag();
    drag.isHoldingItem = false;
    drag.returnToStartPosition = true;
    ShowUnfinishedIndicators(false);
    // The report is made once per tool, with its last spot; earlier spots only free the tool.
    if (CheckIfAllItemsAreFinished()) {
        PlayCheckIcon(CheckIconFinished);
        ReportToLevel();
    }
    // Off the spot: with spots left the tool can be picked up again and starts the taps afresh on
    // the next one.
    SetActive(tutorialObjectHolder, false);
    SetActive(buttonsHolder, true);
    readyForTapping = false;
    // With nothing left canTap stays off, and PickUp refuses the tool as well.
    if (!CheckIfAllItemsAreFinished()) {
        tapsOnItem = 0;
        canTap = true;
    }
}

void TapingItem::ReportToLevel() {
    LevelManager& level = Level();
    // at(): a phase page beyond the record's phases has no counter to report to.
    level.phaseQuestsCompleted.at(std::size_t(level.currentPhase)) += 1;
    // The counter has been raised before this question, so the tool just finished is part of the
    // answer. An unfinished phase ends here without sound or particles.
    if (!level.CheckIfPhaseIsFinished()) return;
    SoundManager::PlaySound("BigParticle");
    ComponentOf<ParticleSystem>(level.successParticleHolder.Require()).Play();
    // The last phase has no next one to offer: with two phases, 0 shows the button and 1 goes
    // straight on to the camera.
    if (level.currentPhase < int(level.phaseQuests.size()) - 1)
        level.nextPhaseButton.Require().SetActive(true);
    else
        level.CameraButtonPhaseClicked();
}

// ---------------------------------------------------------------- locking

void TapingItem::DisableMovementForAllItemsAfterTime(float time) {
    StartCoroutine(tools::LockToolsAfter(gameObject(), time, WithSideTools),
                   "DisableMovementForAllItemsAfterTime");
}

void TapingItem::EnableMovementForAllItems() {
    // Has to cover the same tools as the lock above, or the side tools would stay locked after the
    // work.
    tools::SetToolsMovement(gameObject(), true, WithSideTools);
}

// ---------------------------------------------------------------- calls by name

void TapingItem::DeclareCalls(CallTable& t) {
    t.Add("SetItemAwake", &TapingItem::SetItemAwake);
    // Calls by name go through a separate method, as GoToPositionAndAnimate itself takes a second
    // argument.
    t.Add("GoToPositionAndAnimate", &TapingItem::GoToPositionAndAnimateCall);
    t.Add("DisableMovementForAllItemsAfterTime", &TapingItem::DisableMovementForAllItemsAfterTime);
    t.Add("EnableMovementForAllItems", &TapingItem::EnableMovementForAllItems);
}

// ---------------------------------------------------------------- name check

void TapingItem::DeclareNames(NameCheck& names) const {
    // Takes whole strings, since several of the states are put together from object names at run
    // time.
    auto plays = [&](const Animator& animator, std::initializer_list<std::string> states) {
        for (const std::string& state : states) animator.DeclarePlays(names, state);
    };
    // Without the tap animation no tap counts, and no spot is ever finished.
    const std::string& tool = gameObject().name();
    if (itemAnimatedWhenOverItem)
        plays(anim.Require(), {animationName, tool + TapingFinalSuffix, tool + IdleSuffix});
    if (const GameObject* check = tutorialCheckImageObjectHolder.get())
        plays(ComponentOf<Animator>(ChildAt(*check, 0)), {CheckIconInvis, CheckIconFinished});
    if (thisItemMakesCharacterSad) plays(Level().characterAnimator.Require(), {SadState});

    // The drawn spots, or every candidate while nothing is drawn yet.
    for (const Ref<GameObject>& candidate : targetItems.empty() ? allTargetItems : targetItems) {
        const GameObject* spot = candidate.get();
        // Candidates already on their way out after a draw are not checked, so their missing parts
        // raise no problem.
        if (!spot || spot->destroyPending()) continue;
        if (hideTargetGraphics || ObjectAnimateWhenTargetReached) names.Path(*spot, AnimationHolder);
        if (ObjectAnimateWhenTargetReached)
            if (const Transform* holder = spot->transform().Find(AnimationHolder))
                plays(ComponentOf<Animator>(holder->gameObject()), {spot->name() + ActiveSuffix});
        if (playFinishedItemUsingParticle) names.Path(*spot, ParticleHolder);
    }
}

}  // namespace tt
