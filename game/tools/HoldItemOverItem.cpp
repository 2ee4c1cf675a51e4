/*
 * Runs a tool that is dragged onto target spots and works on them until all are done. SetItemAwake
 * draws the spots and fills parallel lists that share one index per spot; Start hands the same
 * draw to a dependent item. While the tool is held, trigger contacts either complete a spot at
 * once, with a popup, panel, wait or flight, or wear down its remaining time. The last finished
 * spot leads to the finishing step, which reports the item to the level once. Coroutines handle
 * the waits and flights and lock the other tools meanwhile.
 */
#include "game/tools/HoldItemOverItem.h"

#include <algorithm>
#include <glm/glm.hpp>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "game/kit/Lookups.h"
#include "game/level/LevelManager.h"
#include "game/menus/MenuManager.h"
#include "game/state/SoundManager.h"
#include "game/tools/ItemDragScript.h"
#include "game/tools/TargetItem.h"
#include "game/tools/ToolSteps.h"

namespace tt {

using namespace lookup;

namespace {

// These names are looked up as children of the tool or of its spots, so the scene objects must
// carry them exactly.
constexpr const char* ParticleHolder = "ParticleHolder";
constexpr const char* AnimationHolder = "AnimationHolder";
constexpr const char* ItemDoneAnimation = "ItemDoneAnimation";
constexpr const char* ItemBlinking = "ItemBlinking";
constexpr const char* JustDragIsTrueAnimation = "JustDragIsTrueAnimation";
// Compared with the tool's object name: renaming that object switches off the tooth counting and
// the retirement in abc.
constexpr const char* RottenToothTool = "Item20";
// These two are sound names for SoundManager; the particle effects themselves come from
// components.
constexpr const char* SmallParticle = "SmallParticle";
constexpr const char* BigParticle = "BigParticle";
// Composed state names: "<item>Idle", "<holder>Show", "<holder>Hide", "<spot>Active".
constexpr const char* IdleSuffix = "Idle";
constexpr const char* ShowSuffix = "Show";
constexpr const char* HideSuffix = "Hide";
constexpr const char* ActiveSuffix = "Active";
// Invoke uses this name, so it must be the one DeclareCalls registers for abc.
constexpr const char* RetireCall = "abc";
// Above a sub-item's holder; its first child is shown once every sub-item is done.
constexpr const char* SubItemsButton = "Button";
// The hold-over-target tool locks the side tools too while it works.
constexpr bool WithSideTools = true;

bool IsRottenTooth(const GameObject& o) {
    return o.name() == "RottenTooth1" || o.name() == "RottenTooth2";
}

// A popup or panel counts as open while its object is active in the scene.
bool IsOpen(const Ref<GameObject>& o) {
    // An unset reference counts as closed.
    return o && o->activeInHierarchy();
}

// The particle effect of an object's "ParticleHolder" child.
ParticleSystem& ParticlesOf(const GameObject& o) {
    return ComponentOf<ParticleSystem>(Child(o, ParticleHolder));
}

}  // namespace

// ---------------------------------------------------------------- lookups

int HoldItemOverItem::IndexOf(const GameObject* spot) const {
    // Without this test a null spot would match a list entry whose object is gone.
    if (!spot) return -1;
    for (std::size_t i = 0; i < targetItems.size(); ++i)
        if (targetItems[i].get() == spot) return int(i);
    return -1;
}

std::string HoldItemOverItem::IdleState() const {
    // The state name follows the object name: an object "Item5" needs a state "Item5Idle" in its
    // animator, so the two must be renamed together.
    return gameObject().name() + IdleSuffix;
}

ItemDragScript* HoldItemOverItem::Drag() const {
    // May be null. The input and contact handlers treat a missing drag as a tool that cannot be
    // held, while steps that cannot go on without one use RequireDrag.
    return GetComponent<ItemDragScript>();
}

ItemDragScript& HoldItemOverItem::RequireDrag() const {
    return ComponentOf<ItemDragScript>(gameObject());
}

ParticleSystem& HoldItemOverItem::ItemParticle() const {
    return ParticlesOf(gameObject());
}

LevelManager& HoldItemOverItem::Level() const {
    return tools::RunningLevel();
}

bool HoldItemOverItem::CheckIfAllItemsAreFinished() const {
    // An empty list counts as finished, so an item without drawn spots reads as done.
    return std::all_of(itemsDone.begin(), itemsDone.end(), [](bool done) { return done; });
}

bool HoldItemOverItem::CheckIfNeededItemIsFinishedForCurrentObject(const GameObject& spot) const {
    // This item's index is used on the other item's list. That works because HandOver gave both
    // items the same draw in the same order.
    const int i = IndexOf(&spot);
    if (i < 0) return false;
    return itemThatNeedToBeDone.Require().itemsDone.at(std::size_t(i));
}

bool HoldItemOverItem::CheckIfAppropriatePanelIsOpened() const {
    return std::any_of(popupItems.begin(), popupItems.end(),
                       [](const Ref<GameObject>& p) { return IsOpen(p); });
}

// ---------------------------------------------------------------- choosing the spots

void HoldItemOverItem::SetItemAwake() {
    // A dependent item gets its spots from the item it follows.
    if (itemNeedsToBeDoneBeforeThisOne) return;
    // The draw is kept in targetIndices because HandOver needs it again later for the dependent
    // item.
    targetIndices =
        tools::DrawSpots(runtime().random(), targetItemsCountMin, targetItemsCountMax, allTargetItems.size());
    // All candidates' indicators are hidden, not just the drawn ones, so none is left showing at a
    // place that was not chosen.
    for (auto& holder : allIndicatorImagesObjectHolders) SetActive(holder, false);
    if (itemDependsOnThisItem) {
        HoldItemOverItem& d = itemThatDependsOnThisItem.Require();
        for (auto& holder : d.allIndicatorImagesObjectHolders) SetActive(holder, false);
        // State from an earlier draw would no longer fit the new spots; HandOver fills these lists
        // again.
        d.progressTimeByItem.clear();
        d.itemsDone.clear();
    }
    // A second draw (the rotten teeth wired in when the mouth opens) starts the chosen lists afresh.
    TakeSpots(targetIndices);
    // Must come after TakeSpots: the drawn spots have to be out of the candidate list before it is
    // destroyed.
    tools::DestroyAll(runtime(), allTargetItems);
    // With neither fadeout nor scale set, TakeSpots takes no images, so all the candidates are
    // removed here.
    for (auto& image : allFadeoutImages)
        if (Image* i = image.get()) runtime().Destroy(i->gameObject());
}

// Keeps the lists parallel: entry i of the spots, indicators, images, remaining times and done
// flags belongs to the same spot. Draws of {2, 0} give two spots, both with the full progressTime
// and not done. Indicators and images may stay empty, which is why their users check the size
// first.
void HoldItemOverItem::TakeSpots(const std::vector<int>& draws) {
    targetItems.clear();
    indicatorImagesObjects.clear();
    fadeoutImages.clear();
    tools::TakeDrawn(allTargetItems, targetItems, draws);
    if (!allIndicatorImagesObjectHolders.empty())
        tools::TakeDrawn(allIndicatorImagesObjectHolders, indicatorImagesObjects, draws);
    if (fadeout || scale) tools::TakeDrawn(allFadeoutImages, fadeoutImages, draws);
    progressTimeByItem.assign(draws.size(), progressTime);
    itemsDone.assign(draws.size(), false);
}

// The draw must have happened by now. With empty targetIndices the dependent item would get no
// spots and still lose its candidates.
void HoldItemOverItem::HandOver() {
    HoldItemOverItem& d = itemThatDependsOnThisItem.Require();
    // The same draws replayed on the parallel candidate list give the same places, in the same order.
    d.TakeSpots(targetIndices);
    tools::DestroyAll(runtime(), d.allTargetItems);
}

// ---------------------------------------------------------------- lifecycle

void HoldItemOverItem::Awake() {
    countth = 0;
    // Sub-items draw for themselves as they awake. Other items wait for a call to SetItemAwake,
    // which is also registered by name.
    if (subItem) {
        SetItemAwake();
        if (ItemDragScript* drag = Drag()) drag->ItemDragAwake();
    }
}

void HoldItemOverItem::Start() {
    if (itemDependsOnThisItem) HandOver();
    ShowRestingLook();
}

// Returns false, with nothing changed, for an item that has no second look to swap.
bool HoldItemOverItem::ShowRestingLook() {
    if (!swapItemGraphics) return false;
    SetActive(inactiveItemGraphicsHoler, true);
    SetActive(activeItemGraphicsHolder, false);
    return true;
}

void HoldItemOverItem::OnApplicationPause(bool) {
    // Runs on pausing and on resuming alike, so a hold does not outlast an interruption.
    StopHoldingItem();
}

void HoldItemOverItem::OnPointerDown(const PointerEventData&) {
    Grab();
}

void HoldItemOverItem::OnPointerUp(const PointerEventData&) {
    StopHoldingItem();
}

// ---------------------------------------------------------------- holding

void HoldItemOverItem::ShowIndicators(bool show, bool unfinishedOnly) {
    for (std::size_t i = 0; i < indicatorImagesObjects.size(); ++i) {
        // Grabbing skips finished spots so that their indicators stay hidden. Hiding on release
        // passes false and covers every indicator. The size test allows for done flags that are
        // not filled yet.
        if (unfinishedOnly && i < itemsDone.size() && itemsDone[i]) continue;
        SetActive(indicatorImagesObjects[i], show);
    }
}

void HoldItemOverItem::PlayIdle() {
    anim.Require().Play(IdleState());
}

void HoldItemOverItem::Grab() {
    touchedASpot_ = false;
    ItemDragScript* drag = Drag();
    // A disabled drag is how a tool is locked, so pressing a locked tool shows no indicators and
    // leaves the button bar alone.
    if (!drag || !drag->enabled()) return;
    ShowIndicators(true, true);
    SetActive(buttonsHolder, false);
    if (itemParticlePlayWhenGrabed) ItemParticle().Play();
    if (playAnimationWhenGrabbed) anim.Require().Play(grabbedAnimationName);
    if (showAdditionalItem) {
        GameObject& holder = additionalObjectHolder.Require();
        ComponentOf<Animator>(ChildAt(holder, 0)).Play(holder.name() + ShowSuffix);
    }
    if (swapItemGraphics) {
        SetActive(activeItemGraphicsHolder, true);
        SetActive(inactiveItemGraphicsHoler, false);
    }
}

// Ends the visible effects of a hold; the drag flags are left to LetGo or the drag script. The
// swapped look is not changed back here, that is ShowRestingLook's part.
void HoldItemOverItem::StopHoldingItem() {
    ItemDragScript* drag = Drag();
    // A tool locked in the meantime skips the whole clean-up, the button bar included, so whatever
    // locked it has to bring the bar back.
    if (!drag || !drag->enabled()) return;
    ShowIndicators(false, false);
    // A plain tool passes the first test and gets its bar back at once. With needsWaitTime set and
    // no popup or flight, the bar returns here only if the wait has not begun: once alreadyWaiting
    // is true every test fails and WaitingSequence shows it at the end.
    const bool barBack = (!needsWaitTime && !opensPopup) ||
                         (CheckIfAllItemsAreFinished() && itemPopup && !IsOpen(itemPopup)) ||
                         (opensPopup && !opensAppropriatePanel && !IsOpen(itemPopup) &&
                          !goesToAppropriatePositionAndAnimate) ||
                         (needsWaitTime && !alreadyWaiting) ||
                         (goesToAppropriatePositionAndAnimate && drag->returnToStartPosition) ||
                         (opensPopup && opensAppropriatePanel && !CheckIfAppropriatePanelIsOpened() &&
                          !goesToAppropriatePositionAndAnimate);
    // Otherwise the popup, panel or waiting sequence brings the bar back.
    if (barBack) SetActive(buttonsHolder, true);
    if (itemParticlePlayWhenGrabed) ItemParticle().Stop();
    if (playAnimationWhenGrabbed) PlayIdle();
    // During a wait the additional item stays visible; WaitingSequence hides it when the work is
    // over.
    if (showAdditionalItem && !(needsWaitTime && alreadyWaiting)) {
        GameObject& holder = additionalObjectHolder.Require();
        ComponentOf<Animator>(ChildAt(holder, 0)).Play(holder.name() + HideSuffix);
    }
}

// Ends the drag and starts the glide home, without touching indicators, particles or the button
// bar.
void HoldItemOverItem::LetGo() {
    ItemDragScript& drag = RequireDrag();
    drag.isHoldingItem = false;
    drag.returningToStartPosition = true;
}

// ---------------------------------------------------------------- contacts

void HoldItemOverItem::OnTriggerEnter2D(Collider2D& other) {
    ItemDragScript* drag = Drag();
    // A tool gliding home also crosses spots, so contacts count only while it is held.
    if (!drag || !drag->isHoldingItem) return;
    GameObject& spot = other.gameObject();
    // Each tooth counts once. The tool remembers the teeth it has looked at instead of switching
    // their triggers off: a tooth looked at before the pliers pulled it must still take the pliers.
    if (gameObject().name() == RottenToothTool && IsRottenTooth(spot) &&
        std::find(lookedAtTeeth_.begin(), lookedAtTeeth_.end(), spot.id()) == lookedAtTeeth_.end()) {
        lookedAtTeeth_.push_back(spot.id());
        touchedASpot_ = true;
        ++countth;
        // Testing for exactly 2 schedules the retirement once, on the second tooth. It is delayed
        // because the tool is still in the child's hand at this moment.
        if (countth == 2) Invoke(RetireCall, RetireRetrySeconds);
    }
    // Comes after the tooth counting because a rotten tooth counts even when it is not one of this
    // tool's spots.
    const int i = IndexOf(&spot);
    if (i < 0) return;
    touchedASpot_ = true;
    spot.transform().SetAsLastSibling();
    if (itemNeedsToBeDoneBeforeThisOne && !CheckIfNeededItemIsFinishedForCurrentObject(spot)) {
        BlinkPredecessor(spot);
        return;
    }
    // Set only once the predecessor has finished here, so a refused spot does not become the
    // active one.
    activeGameobject = spot;
    if (itemParticlePlayWhenOverItem && !itemsDone.at(std::size_t(i))) ItemParticle().Play();

    // A dependent item has already been checked for this very spot, so the gate is asked only for
    // independent items. An item without a gate is open.
    const bool gateOpen = [&] {
        if (itemNeedsToBeDoneBeforeThisOne) return true;
        FinishGate* gate = GetComponent<FinishGate>();
        return !gate || gate->CheckIfLastTwoItemsAreFinished();
    }();
    if (!itemsDone[std::size_t(i)] && justDragToAppropriatePlace && gateOpen) JustDragCompletion(spot, i);
    // Serves later visits to a finished spot. JustDragCompletion leaves a spot with justOpensPopup
    // unmarked, so a first visit does not open the popup twice.
    if (itemsDone[std::size_t(i)] && justDragToAppropriatePlace && justOpensPopup && !thisItemOpensMiniGame)
        Reopen(i);

    // The flag is read again because the completion above may just have finished the spot, and the
    // working animation must not start on it then.
    if (!itemsDone[std::size_t(i)] && itemAnimatedWhenOverItem && !goesToAppropriatePositionAndAnimate)
        anim.Require().Play(animationName);
}

void HoldItemOverItem::OnTriggerStay2D(Collider2D& other) {
    ItemDragScript* drag = Drag();
    // Tools that complete on arrival did their work in OnTriggerEnter2D; this handler is for work
    // that takes time on the spot.
    if (!drag || !drag->isHoldingItem || justDragToAppropriatePlace) return;
    if (rub) {
        // Only movement to the right or upwards rubs; the readings are signed.
        const Input& input = Input::Of(runtime());
        if (!(input.GetAxis("Mouse X") > WorkRubThreshold || input.GetAxis("Mouse Y") > WorkRubThreshold))
            return;
    }
    GameObject& spot = other.gameObject();
    const int i = IndexOf(&spot);
    if (i < 0) return;
    if (itemNeedsToBeDoneBeforeThisOne && !CheckIfNeededItemIsFinishedForCurrentObject(spot)) {
        BlinkPredecessor(spot);
        return;
    }
    const std::size_t at = std::size_t(i);
    // Keeps a finished spot from running MarkSpotDone, and with it the sounds and the finishing
    // step, again at every further step.
    if (itemsDone.at(at)) return;

    // With a speed of 1 and a step of 0.02 s, a progressTime of 2 takes about 100 steps of
    // contact. Lifting the tool keeps the time already worked.
    const float work = itemsProgressSpeed * runtime().time().fixedDeltaTime;
    progressTimeByItem.at(at) -= work;
    if ((fadeout || scale) && at < fadeoutImages.size()) {
        Image& mark = fadeoutImages[at].Require();
        // The share of the whole job done in this step, 0.02 / 2 = 0.01 in that case, so the mark
        // fades or shrinks at the pace of the work. The floors stop it near zero, and MarkSpotDone
        // sets the final look.
        const float d = work / progressTime;
        if (fadeout && mark.color.a >= FadeFloor) mark.color.a -= d;
        if (scale && mark.transform().localScale().x >= ShrinkFloor)
            mark.transform().SetLocalScale(mark.transform().localScale() - glm::vec3(d, d, 0));
    }
    if (progressTimeByItem[at] <= 0) MarkSpotDone(spot, i);

    // The done flag is tested again because MarkSpotDone has just stopped the sound, and it must
    // not start anew. The playing test keeps it from restarting at every step of contact.
    if (soundNeedsToPlayWhenOnTarget && SoundManager::soundOn == 1 && !itemsDone[at] &&
        !SoundManager::IsSoundPlaying(soundName))
        SoundManager::PlaySound(soundName);
}

// Does not ask whether the tool is held, so animation, sound and particles also end when it leaves
// the spot after a release.
void HoldItemOverItem::OnTriggerExit2D(Collider2D& other) {
    GameObject& spot = other.gameObject();
    if (IndexOf(&spot) < 0) return;
    // Forgetting the spot lets the predecessor blink again on the next contact.
    std::erase(blinkedContacts_, spot.id());
    if (itemAnimatedWhenOverItem && !goesToAppropriatePositionAndAnimate) {
        PlayIdle();
        activeGameobject = nullptr;
    }
    // Sent back to idle whether or not it blinked during this contact.
    if (itemNeedsToBeDoneBeforeThisOne) {
        HoldItemOverItem& before = itemThatNeedToBeDone.Require();
        before.anim.Require().Play(before.IdleState());
    }
    if (soundNeedsToPlayWhenOnTarget && SoundManager::IsSoundPlaying(soundName))
        SoundManager::StopSound(soundName);
    if (itemParticlePlayWhenOverItem) ItemParticle().Stop();
}

void HoldItemOverItem::BlinkPredecessor(const GameObject& spot) {
    // Once per contact: the predecessor keeps blinking until the item leaves the spot.
    if (std::find(blinkedContacts_.begin(), blinkedContacts_.end(), spot.id()) != blinkedContacts_.end())
        return;
    // Both the enter and the stay handler come here, so without this entry the check would be
    // repeated at every step of a contact.
    blinkedContacts_.push_back(spot.id());
    Animator& blink = itemThatNeedToBeDone.Require().anim.Require();
    if (!blink.IsInState(ItemBlinking)) blink.Play(ItemBlinking);
}

// Finishes one spot of a tool that works over time. The done flag is set first, because both the
// sound check in OnTriggerStay2D and the finishing step read it.
void HoldItemOverItem::MarkSpotDone(GameObject& spot, int i) {
    const std::size_t at = std::size_t(i);
    itemsDone.at(at) = true;
    if (!indicatorImagesObjects.empty()) SetActive(indicatorImagesObjects.at(at), false);
    if (itemAnimatedWhenOverItem) PlayIdle();
    // The mark is hidden by its alpha alone; a shrunken one gets its full size back while it is
    // invisible.
    if ((fadeout || scale) && at < fadeoutImages.size()) {
        Image& mark = fadeoutImages[at].Require();
        if (scale) mark.transform().SetLocalScale({1, 1, 1});
        mark.color.a = 0;
    }
    if (playFinishedItemUsingParticle) {
        SoundManager::PlaySound(SmallParticle);
        ParticlesOf(spot).Play();
    }
    if (soundNeedsToPlayWhenOnTarget) SoundManager::StopSound(soundName);
    if (hideTargetGraphics) Child(spot, AnimationHolder).SetActive(false);
    if (itemParticlePlayWhenOverItem) ItemParticle().Stop();
    // Last, so that this spot's own effects have ended before the whole item is closed.
    if (CheckIfAllItemsAreFinished()) FinishingStep();
}

// ---------------------------------------------------------------- completion

void HoldItemOverItem::OpenPopupOf(int i) {
    // With opensAppropriatePanel the popup goes with the spot: spot 1 opens popupItems[1]. The
    // list therefore needs an entry for every drawn index, or at() throws.
    GameObject* popup = opensAppropriatePanel ? popupItems.at(std::size_t(i)).get() : itemPopup.get();
    Level().menuManager.Require().ShowPopUpMenu(popup);
}

// Completes a spot on arrival, for tools that need no working time there. The branches are not
// exclusive: one item can open a popup or panel, play its animation and start a wait in the same
// call.
void HoldItemOverItem::JustDragCompletion(GameObject& spot, int i) {
    const std::size_t at = std::size_t(i);
    // A spot that waits, or whose popup is merely opened, is not done yet. WaitingSequence marks
    // the waiting ones.
    if (!justOpensPopup && !needsWaitTime) itemsDone.at(at) = true;
    ShowIndicators(false, false);
    if (opensPopup) {
        // The flight opens the popup itself after landing, so nothing is opened or let go here.
        if (!itemNeedsToBeDoneBeforeThisOne && goesToAppropriatePositionAndAnimate) {
            GoToPositionAndAnimate(&spot);
        } else {
            LetGo();
            OpenPopupOf(i);
            DisableMovementForAllItemsAfterTime(itemNeedsToBeDoneBeforeThisOne ? LockLater : LockSoon);
            if (justOpensPopup) SetActive(buttonsHolder, true);
        }
    }
    if (opensPanel) {
        LetGo();
        Level().menuManager.Require().ShowPopUpMenu(itemPanel.get());
        DisableMovementForAllItemsAfterTime(LockLater);
    }
    if (itemAnimatedWhenOverItem && !goesToAppropriatePositionAndAnimate) anim.Require().Play(animationName);
    if (needSpriteSetAndAnimationPlay && !opensPopup) SetSpriteForImageHolderAndPlayAnimation();
    if (needsWaitTime) {
        // With this animation the tool stays in the hand while it works; otherwise it is let go
        // before the wait.
        if (animateWhenJustDragIsTrue) {
            anim.Require().Play(JustDragIsTrueAnimation);
        } else {
            LetGo();
            if (graphicsDissappearWhenTargetReached) {
                // The tool turns invisible and does not glide home. WaitingSequence undoes both
                // settings, so they have to be changed together.
                ComponentOf<CanvasGroup>(gameObject()).alpha = 0;
                RequireDrag().returnToStartPosition = false;
            }
        }
        // Set before the sequence starts, so that a release during the wait leaves the button bar
        // and the additional item to it.
        alreadyWaiting = true;
        DisableMovementForAllItemsAfterTime(LockLater);
        WaitForItemToFinishWorking(waitTime);
    } else if (playFinishedItemUsingParticle && !opensPopup) {
        SoundManager::PlaySound(SmallParticle);
        ParticlesOf(spot).Play();
    }
    // An item whose popup is open at this point is not closed here, even if all its spots are
    // done. An item with neither popup nor panel finishes straight away.
    if (CheckIfAllItemsAreFinished() && ((itemPopup && !IsOpen(itemPopup)) ||
                                         (itemPanel && !IsOpen(itemPanel)) || (!itemPopup && !itemPanel)))
        FinishingStep();
    if (!itemNeedsToBeDoneBeforeThisOne && GetComponent<FinishGate>()) LetGo();
    if (soundNeedsToPlayWhenOnTarget && SoundManager::soundOn == 1 &&
        !SoundManager::IsSoundPlaying(soundName))
        SoundManager::PlaySound(soundName);
}

// Shows the popup of a finished spot again without changing any done flag or reporting the item a
// second time.
void HoldItemOverItem::Reopen(int i) {
    LetGo();
    OpenPopupOf(i);
    DisableMovementForAllItemsAfterTime(LockLater);
    SetActive(buttonsHolder, true);
}

// The result says whether this very call did the counting; callers use it to celebrate no more
// than once per item.
bool HoldItemOverItem::ReportToLevel() {
    // An item counts once in its phase, whichever way it is finished.
    if (reportedToLevel_) return false;
    LevelManager& level = Level();
    level.phaseQuestsCompleted.at(std::size_t(level.currentPhase)) += 1;
    reportedToLevel_ = true;
    return true;
}

// Has to follow ReportToLevel, or the phase would be judged without the item that completes it.
void HoldItemOverItem::CelebrateIfPhaseFinished() {
    LevelManager& level = Level();
    if (!level.CheckIfPhaseIsFinished()) return;
    SoundManager::PlaySound(BigParticle);
    ComponentOf<ParticleSystem>(level.successParticleHolder.Require()).Play();
}

void HoldItemOverItem::FinishingStep() {
    // The done flags are already set here, which the button bar test in StopHoldingItem relies on.
    StopHoldingItem();
    if (GameObject* mark = finishedUsingItemMarkHolder.get())
        ComponentOf<Animator>(*mark).Play(ItemDoneAnimation);
    bool counted = false;
    if (!subItem) {
        counted = ReportToLevel();
    } else if (CheckIfAllSubitemsAreDone()) {
        HoldItemOverItem& parent = ComponentOf<HoldItemOverItem>(parentItem.Require());
        // A group of sub-items stands for one spot of its parent. With two such spots the first
        // group gives {true, false} and nothing is reported; the second group completes the
        // parent, which then reports itself.
        parent.itemsDone.at(std::size_t(subItemIndex)) = true;
        if (parent.CheckIfAllItemsAreFinished()) {
            if (GameObject* mark = parent.finishedUsingItemMarkHolder.get()) {
                Animator& done = ComponentOf<Animator>(*mark);
                // A mark that already shows its done state is not started over.
                if (!done.IsInState(ItemDoneAnimation)) done.Play(ItemDoneAnimation);
            }
            counted = parent.ReportToLevel();
        }
    }
    if (counted) CelebrateIfPhaseFinished();
}

bool HoldItemOverItem::CheckIfAllSubitemsAreDone() {
    // More than a test: on success it also plays the celebration and reveals the button's child.
    // The parent's activeGameobject must still be the spot being treated, since a lost one gives
    // index -1 and the caller's at() throws.
    HoldItemOverItem& parent = ComponentOf<HoldItemOverItem>(parentItem.Require());
    subItemIndex = parent.IndexOf(parent.activeGameobject.get());
    Transform* holder = transform().parent();
    // The loop includes this item itself. One unfinished sibling is enough to stop before any
    // effect is played.
    if (holder)
        for (int c = 0; c < holder->childCount(); ++c)
            if (auto* sibling = holder->GetChild(c)->gameObject().GetComponent<HoldItemOverItem>())
                if (!sibling->CheckIfAllItemsAreFinished()) return false;
    SoundManager::PlaySound(BigParticle);
    ComponentOf<ParticleSystem>(Level().successParticleHolder.Require()).Play();
    Transform* above = holder ? holder->parent() : nullptr;
    Transform* button = above ? above->Find(SubItemsButton) : nullptr;
    if (!button || button->childCount() == 0)
        throw MissingReference("MissingReference: no \"Button\" with a child above the sub-items of '" +
                               gameObject().name() + "'");
    button->GetChild(0)->gameObject().SetActive(true);
    return true;
}

// ---------------------------------------------------------------- waiting

void HoldItemOverItem::WaitForItemToFinishWorking(float time) {
    StartCoroutine(WaitingSequence(time), "WaitForItemToFinishWorking");
}

Routine HoldItemOverItem::WaitingSequence(float time) {
    // The spot reached; still used if leaving it cleared activeGameobject meanwhile, so the spot
    // that waited is the one marked.
    Ref<GameObject> reached = activeGameobject;
    // Hidden for the whole sequence, even if the caller has just shown it.
    SetActive(buttonsHolder, false);
    co_await WaitForSeconds(time);
    Ref<GameObject> spot = activeGameobject ? activeGameobject : reached;
    const int i = IndexOf(spot.get());
    // Without needsWaitTime, as when the wait is started by name, the sequence runs but marks no
    // spot.
    if (needsWaitTime) {
        if (i >= 0) itemsDone[std::size_t(i)] = true;
        alreadyWaiting = false;
    }
    if (needsToShowClockAnimation) {
        Level().PlayClockAnimation();
        co_await WaitForSeconds(ClockSeconds);
    }
    // Gives back the visibility and the way home that JustDragCompletion took from the tool.
    if (graphicsDissappearWhenTargetReached) {
        ComponentOf<CanvasGroup>(gameObject()).alpha = 1;
        if (ItemDragScript* drag = Drag()) drag->returnToStartPosition = true;
    }
    if ((fadeout || scale) && i >= 0 && std::size_t(i) < fadeoutImages.size())
        fadeoutImages[std::size_t(i)].Require().SetEnabled(false);
    if (CheckIfAllItemsAreFinished()) {
        // Does the work of FinishingStep for a waiting item. If the item was counted before, this
        // returns false and the phase is not celebrated again.
        const bool counted = ReportToLevel();
        StopHoldingItem();
        if (GameObject* mark = finishedUsingItemMarkHolder.get())
            ComponentOf<Animator>(*mark).Play(ItemDoneAnimation);
        if (counted) CelebrateIfPhaseFinished();
    }
    if (showAdditionalItem) {
        GameObject& holder = additionalObjectHolder.Require();
        ComponentOf<Animator>(ChildAt(holder, 0)).Play(holder.name() + HideSuffix);
    }
    if (playFinishedItemUsingParticle && spot) {
        SoundManager::PlaySound(SmallParticle);
        ParticlesOf(*spot).Play();
    }
    if (hideTargetGraphics && spot) Child(*spot, AnimationHolder).SetActive(false);
    // Leaves the finished state on view for a moment; a tool that had vanished skips this pause.
    if (CheckIfAllItemsAreFinished() && !graphicsDissappearWhenTargetReached)
        co_await WaitForSeconds(DoneSettleSeconds);
    SetActive(buttonsHolder, true);
    // Unlocking comes last, so no other tool can be taken up between the steps above.
    EnableMovementForAllItems();
}

// ---------------------------------------------------------------- flying to the spot

void HoldItemOverItem::GoToPositionAndAnimate(GameObject* target, float) {
    StartCoroutine(FlyTo(Ref<GameObject>(target)), "GoToPositionAndAnimate");
}

Routine HoldItemOverItem::FlyTo(Ref<GameObject> target) {
    SetActive(buttonsHolder, false);
    DisableMovementForAllItemsAfterTime(0);
    ItemDragScript& drag = RequireDrag();
    // Otherwise the drag would pull the tool home against the flight.
    drag.returnToStartPosition = false;
    // The item counts as held while it is carried.
    drag.isHoldingItem = true;

    Transform& self = transform();
    // Turns the target's position into this item's parent's units: a target at (100, 50) and a
    // parent at (30, 10) give (70, 40). This holds when the target and the parent share the same
    // parent and the item's parent is neither scaled nor turned.
    const glm::vec3 parentPosition = self.parent() ? self.parent()->localPosition() : glm::vec3(0);
    const glm::vec2 goal =
        glm::vec2(target.Require().transform().localPosition()) - glm::vec2(parentPosition);
    const glm::vec3 goal3(goal, 0);
    while (glm::distance(glm::vec2(self.localPosition()), goal) > FlightArrival) {
        const glm::vec3 from = self.localPosition();
        const glm::vec3 toGoal = goal3 - from;
        const float length = glm::length(toGoal);
        // Moves a fixed distance per step. The last step goes straight to the goal, since a full
        // one would overshoot and could swing back and forth around it.
        self.SetLocalPosition(length <= FlightStep ? goal3 : from + toGoal / length * FlightStep);
        co_await WaitForSeconds(FlightStepSeconds);
    }
    self.SetLocalPosition(goal3);
    Level().DeactivateInnerItemsMovement();
    if (itemAnimatedWhenOverItem) anim.Require().Play(animationName);
    co_await WaitForSeconds(StaySeconds);

    PlayIdle();
    // Looked up anew after the waits, because abc can destroy the drag component while a coroutine
    // is suspended.
    ItemDragScript& after = RequireDrag();
    after.isHoldingItem = false;
    after.returnToStartPosition = true;
    if (opensPopup) {
        Level().menuManager.Require().ShowPopUpMenu(itemPopup.get());
        // Takes effect a frame after the unlock below, so the items stay locked while the popup is open.
        DisableMovementForAllItemsAfterTime(0);
        if (justOpensPopup) SetActive(buttonsHolder, true);
    }
    // Finished spots can be skipped because their indicators were hidden when they were marked.
    ShowIndicators(false, true);
    EnableMovementForAllItems();
}

// ---------------------------------------------------------------- pictures on the spot

void HoldItemOverItem::SetSpriteForImageHolderAndPlayAnimation() {
    // Needs an active spot, so it has to be called during a contact or while the spot is still
    // remembered.
    GameObject& spot = activeGameobject.Require();
    if (spriteThatNeedsToBeSet)
        ComponentOf<TargetItem>(spot).imageHolderForAnimatedSprite.Require().sprite = spriteThatNeedsToBeSet;
    if (spriteThatNeedsToBeSet2)
        ComponentOf<TargetItem>(spot).imageHolderForAnimatedSprite2.Require().sprite =
            spriteThatNeedsToBeSet2;
    // A spot named "Tooth3" must have a state "Tooth3Active" on its animation child.
    ComponentOf<Animator>(Child(spot, AnimationHolder)).Play(spot.name() + ActiveSuffix);
    if (IsRottenTooth(spot))
        StartCoroutine(SortingOverride(Ref<GameObject>(&ChildAt(spot, 0))), "SortingOverride");
}

Routine HoldItemOverItem::SortingOverride(Ref<GameObject> object) {
    Canvas* own = object->GetComponent<Canvas>();
    if (!own) own = &object->AddComponent<Canvas>();
    // Held as a Ref because the canvas is used again after the wait.
    Ref<Canvas> canvas(own);
    canvas->overrideSorting = true;
    canvas->sortingOrder = SortingOrderAbove;
    co_await WaitForSeconds(SortingSeconds);
    // Put back before Destroy, since a destroyed object can remain for a while with its
    // destruction pending.
    canvas->sortingOrder = 0;
    canvas->overrideSorting = false;
    runtime().Destroy(*canvas);
}

// ---------------------------------------------------------------- locking

void HoldItemOverItem::DisableMovementForAllItemsAfterTime(float seconds) {
    // The lock comes from a coroutine, so the call returns at once and the tools stay movable
    // until the delay is over.
    StartCoroutine(tools::LockToolsAfter(gameObject(), seconds, WithSideTools),
                   "DisableMovementForAllItemsAfterTime");
}

void HoldItemOverItem::EnableMovementForAllItems() {
    // Acts immediately and does not cancel a lock that is still waiting; such a lock takes hold
    // afterwards.
    tools::SetToolsMovement(gameObject(), true, WithSideTools);
}

// ---------------------------------------------------------------- the rotten-tooth tool

void HoldItemOverItem::abc() {
    ItemDragScript* drag = Drag();
    // Not while the finger still holds it or it glides home: a tool retired there would stay over
    // the patient's face for good.
    if (drag && (!drag->returnToStartPosition || drag->isHoldingItem || drag->returningToStartPosition)) {
        // Tries again later, as often as needed, until the tool rests at home.
        Invoke(RetireCall, RetireRetrySeconds);
        return;
    }
    // Only the two behaviours go; the object stays in the scene as a picture that can no longer be
    // dragged.
    if (drag) runtime().Destroy(*drag);
    runtime().Destroy(*this);
}

// ---------------------------------------------------------------- calls by name

void HoldItemOverItem::DeclareCalls(CallTable& t) {
    // These strings are used by callers outside the class, so they must stay even if a method gets
    // another name.
    t.Add("SetItemAwake", &HoldItemOverItem::SetItemAwake);
    t.Add("StopHoldingItem", &HoldItemOverItem::StopHoldingItem);
    t.Add("WaitForItemToFinishWorking", &HoldItemOverItem::WaitForItemToFinishWorking);
    t.Add("SetSpriteForImageHolderAndPlayAnimation",
          &HoldItemOverItem::SetSpriteForImageHolderAndPlayAnimation);
    t.Add("GoToPositionAndAnimate", &HoldItemOverItem::GoToPositionAndAnimateCall);
    t.Add("DisableMovementForAllItemsAfterTime", &HoldItemOverItem::DisableMovementForAllItemsAfterTime);
    t.Add("EnableMovementForAllItems", &HoldItemOverItem::EnableMovementForAllItems);
    t.Add(RetireCall, &HoldItemOverItem::abc);
}

// ---------------------------------------------------------------- name check

void HoldItemOverItem::DeclareNames(NameCheck& names) const {
    // Each condition below mirrors one that guards the same animation or lookup at run time, so
    // names an item does not use are not demanded. A new Play or Child call should get its own
    // line here.
    auto plays = [&](const Animator& animator, std::initializer_list<std::string> states) {
        for (const std::string& state : states) animator.DeclarePlays(names, state);
    };
    // The idle state belongs to the check because every working animation is ended through
    // PlayIdle.
    if (itemAnimatedWhenOverItem) plays(anim.Require(), {animationName, IdleState()});
    if (playAnimationWhenGrabbed) plays(anim.Require(), {grabbedAnimationName, IdleState()});
    if (justDragToAppropriatePlace && needsWaitTime && animateWhenJustDragIsTrue)
        plays(anim.Require(), {JustDragIsTrueAnimation});
    if (itemNeedsToBeDoneBeforeThisOne) {
        const HoldItemOverItem& before = itemThatNeedToBeDone.Require();
        plays(before.anim.Require(), {ItemBlinking, before.IdleState()});
    }
    if (showAdditionalItem) {
        const GameObject& holder = additionalObjectHolder.Require();
        plays(ComponentOf<Animator>(ChildAt(holder, 0)),
              {holder.name() + ShowSuffix, holder.name() + HideSuffix});
    }
    if (const GameObject* mark = finishedUsingItemMarkHolder.get())
        plays(ComponentOf<Animator>(*mark), {ItemDoneAnimation});
    if (itemParticlePlayWhenOverItem || itemParticlePlayWhenGrabed) names.Path(gameObject(), ParticleHolder);
    if (gameObject().name() == RottenToothTool) names.Operation(*this, RetireCall, "delayed call");
    if (subItem)
        if (const Transform* holder = transform().parent(); holder && holder->parent())
            names.Path(holder->parent()->gameObject(), SubItemsButton);

    // The drawn spots, or every candidate while nothing is drawn yet.
    for (const Ref<GameObject>& candidate : targetItems.empty() ? allTargetItems : targetItems) {
        const GameObject* spot = candidate.get();
        // Candidates that were not drawn may still be listed while their destruction is pending,
        // and they need no valid names.
        if (!spot || spot->destroyPending()) continue;
        if (hideTargetGraphics || needSpriteSetAndAnimationPlay) names.Path(*spot, AnimationHolder);
        if (needSpriteSetAndAnimationPlay)
            if (const Transform* holder = spot->transform().Find(AnimationHolder))
                plays(ComponentOf<Animator>(holder->gameObject()), {spot->name() + ActiveSuffix});
        if (playFinishedItemUsingParticle) names.Path(*spot, ParticleHolder);
    }
}

}  // namespace tt
