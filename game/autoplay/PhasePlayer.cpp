/*
 * Collects the tools a treatment has on screen and works them with the finger, in coroutines that
 * run across many frames. Control goes from FindItems, which turns the holder's children into
 * items, to Play, which puts them in order, and on to PlayItem, which picks the routine for the
 * kind of tool. The routines read progress back from the game's own components and use Settle to
 * get past popups and waiting before a press. Objects can disappear while a routine waits, so
 * references are fetched and tested again afterwards. CountDone judges the items by those same
 * components.
 */
#include "game/autoplay/PhasePlayer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "game/autoplay/Finger.h"
#include "game/autoplay/GameToolPlayer.h"
#include "game/autoplay/MiniGamePlayer.h"
#include "game/autoplay/OnScreen.h"
#include "game/autoplay/PopupPlayer.h"
#include "game/autoplay/PotionPlayer.h"
#include "game/autoplay/TreatmentPlan.h"
#include "game/level/LevelManager.h"
#include "game/menus/MenuManager.h"
#include "game/minigames/devices/DressingItem.h"
#include "game/minigames/taping/TapingItem.h"
#include "game/tools/ClickItem.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ItemDragScript.h"
#include "game/tools/StickerTool.h"

namespace tt::autoplay {

namespace {

// Used in two ways: Play compares the names of a tool's spots with these, and PlayRottenToothTool
// looks the teeth up in the scene by them.
constexpr const char* RottenTeeth[] = {"RottenTooth1", "RottenTooth2"};
// How far from its phase's middle an item may stand and still be counted to that phase.
constexpr float PhaseHalfWidth = 400;
// Rubbing: a few pixels to the right every frame, and back to the left every RubFrames.
constexpr float RubStep = 3;
// With a step of 3 the offset runs 0, 3, 6 and so on to 21, then drops back to 0 on the ninth
// frame.
constexpr int RubFrames = 8;
// A held tool that has done no work on its spot for this long does not touch it.
constexpr double NoWorkSeconds = 2;

// The cast also matches components of types derived from FinishGate, so the caller need not know
// which component carries the gate.
bool HasFinishGate(const GameObject& o) {
    for (const auto& c : o.components())
        if (dynamic_cast<const HoldItemOverItem::FinishGate*>(c.get())) return true;
    return false;
}

}  // namespace

// Looks at the holder's direct children and no deeper; without a holder the list is empty.
std::vector<Item> FindItems(const LevelManager& level) {
    std::vector<Item> items;
    const GameObject* holder = level.innerItemsHolder.get();
    if (!holder) return items;
    const Transform& t = holder->transform();
    for (int i = 0; i < t.childCount(); ++i) {
        GameObject& o = t.GetChild(i)->gameObject();
        if (!o.activeInHierarchy()) continue;
        const ItemDragScript* drag = o.GetComponent<ItemDragScript>();
        auto* hold = o.GetComponent<HoldItemOverItem>();
        auto* taping = o.GetComponent<TapingItem>();
        auto* locked = o.GetComponent<ClickItem>();
        // A ClickItem counts as a lock only while it is enabled and its mini-game is still to be
        // won. Without such a lock, a tool whose dragging is off cannot be picked up, and the test
        // below leaves it out.
        if (locked && (!locked->enabled() || locked->miniGameCompleted)) locked = nullptr;
        auto* decorating = o.GetComponent<StickerTool>();
        if (!drag || (!drag->enabled() && !locked) || (!hold && !taping && !decorating)) continue;
        Item item;
        item.object = &o;
        item.locked = locked;
        // Where an object has several behaviours, StickerTool takes precedence over
        // HoldItemOverItem, and that over TapingItem. PlayItem and CountDone branch on which of
        // these references are set.
        item.hold = decorating ? nullptr : hold;
        item.taping = hold ? nullptr : taping;
        item.decorating = decorating;
        const float x = o.transform().localPosition().x;
        // The middle of phase k lies at k times distanceBetweenPhases. With a distance of 1000, an
        // item at x 2450 that is given phase 2 stands 450 off the middle at 2000. That is more
        // than 400, so the warning names it, as phase 3 because the log counts from 1, and the
        // item is kept. A level with no phases is treated as having one.
        item.phase = NearestPhase(x, level.distanceBetweenPhases, std::max(level.numberOfPhases, 1));
        if (std::abs(x - float(level.distanceBetweenPhases * item.phase)) > PhaseHalfWidth)
            Log::Warning("autoplay: " + o.name() + " stands at x " + Seconds(x) +
                         ", away from every phase; played in phase " + std::to_string(item.phase + 1));
        item.rottenToothTool = o.name() == LevelManager::RottenToothToolName;
        items.push_back(item);
    }
    return items;
}

// Works from the present state of the components, not from what Play returned. An item whose
// object is gone adds nothing to the count.
int CountDone(const std::vector<Item>& items) {
    int done = 0;
    for (const Item& item : items) {
        if (!item.object) continue;
        if (item.rottenToothTool) {
            // Retired once it has worked both teeth: its behaviours are gone.
            done += item.object->GetComponent<HoldItemOverItem>() == nullptr;
        } else if (item.decorating) {
            done += DecoratingDone(item);
        } else if (const HoldItemOverItem* hold = item.hold.get()) {
            // Either answer is enough. Without the second, pliers whose spots read unfinished
            // again would drop out of the count.
            done += AllDone(hold->itemsDone) || GapsFilledBy(*hold);
        } else if (const TapingItem* taping = item.taping.get()) {
            done += AllDone(taping->itemsDone);
        }
    }
    return done;
}

// A failed item does not stop the page: the others still get their turn and the result is false.
// Only running out of time breaks off early. The list is taken by value, so it lives in the
// coroutine's frame for as long as the items are played.
Task<bool> PhasePlayer::Play(std::vector<Item> items) {
    std::vector<ItemFacts> facts(items.size());
    auto indexOf = [&](const GameObject* o) -> std::optional<std::size_t> {
        for (std::size_t k = 0; k < items.size(); ++k)
            if (o && items[k].object.get() == o) return k;
        return std::nullopt;
    };
    // facts[k] describes items[k], and the numbers in `after` are indexes into the same list. An
    // item that is already gone keeps its default facts, so the numbering stays aligned.
    for (std::size_t k = 0; k < items.size(); ++k) {
        const GameObject* o = items[k].object.get();
        if (!o) continue;
        ItemFacts& f = facts[k];
        f.finishGate = HasFinishGate(*o);
        f.rottenToothTool = items[k].rottenToothTool;
        if (const HoldItemOverItem* hold = items[k].hold.get()) {
            for (const auto& spot : hold->targetItems)
                if (spot && (spot->name() == RottenTeeth[0] || spot->name() == RottenTeeth[1]))
                    f.worksRottenTeeth = true;
            // A predecessor outside this list has no index and leaves no entry here. PlayHoldItem
            // still checks the predecessor's spots itself when the turn comes.
            if (hold->itemNeedsToBeDoneBeforeThisOne)
                if (const HoldItemOverItem* first = hold->itemThatNeedToBeDone.get())
                    if (auto j = indexOf(&first->gameObject())) f.after.push_back(*j);
        }
        // A dressing goes after the items it names in lastTwoItems, as far as they are in this
        // list; indexOf passes over empty references.
        if (const DressingItem* dressing = o->GetComponent<DressingItem>())
            for (const auto& waited : dressing->lastTwoItems)
                if (auto j = indexOf(waited.get())) f.after.push_back(*j);
    }
    bool all = true;
    for (std::size_t k : PlayOrder(facts)) {
        if (finger_->TimeUp()) {
            all = false;
            break;
        }
        const bool played = co_await PlayItem(items[k]);
        all = all && played;
    }
    co_return all;
}

Task<bool> PhasePlayer::PlayItem(Item item) {
    if (!item.object) {
        finger_->Stuck("an item went away before its turn");
        co_return false;
    }
    const std::string name = item.object->name();
    Log::Info("autoplay: patient " + std::to_string(finger_->patientNumber()) + ": " + name);
    // The lock has to come off first, since Settle would otherwise wait for dragging that is still
    // off. The flag is read again because the mini-game may have been won after FindItems ran.
    if (item.locked && !item.locked->miniGameCompleted &&
        !co_await PlayPotion(*runtime_, *finger_, item.locked))
        co_return false;
    bool played;
    // The order of the tests matters. The rotten-tooth tool has a HoldItemOverItem until it
    // retires, so a later test could take it for an ordinary tool. The plain hold routine comes
    // last, for whatever the others do not claim.
    if (item.rottenToothTool)
        played = co_await PlayRottenToothTool(item);
    else if (item.taping)
        played = co_await PlayTapingItem(item);
    else if (item.decorating)
        played = co_await PlayDecoratingTool(*runtime_, *finger_, item);
    else if (PlaysMiniGameTool(item))
        played = co_await PlayMiniGameTool(*runtime_, *finger_, item);
    else
        played = co_await PlayHoldItem(item);
    // A routine can return early with the finger still down, for example when its tool vanishes
    // during a carry. Letting go here keeps the next item from starting with this one held.
    if (finger_->pressed()) co_await finger_->Release();
    co_return played;
}

// A hold-over-target tool: to each unfinished spot in turn, held (or rubbed) there until the spot is
// done, or just brought there when arriving is enough.
Task<bool> PhasePlayer::PlayHoldItem(Item item) {
    Finger& finger = *finger_;
    const std::string name = item.object ? item.object->name() : "an item";
    const int spots = item.hold ? int(item.hold->targetItems.size()) : 0;
    // Two spots allow 3 * 2 + 2 = 8 tries in all, shared between the spots; the ninth gives up.
    const int attemptsAllowed = 3 * spots + 2;
    int attempts = 0;
    while (true) {
        HoldItemOverItem* hold = item.hold.get();
        if (!hold) {
            finger.Stuck(name + " lost its tool");
            co_return false;
        }
        if (AllDone(hold->itemsDone)) break;
        if (finger.TimeUp()) co_return false;
        const bool settled = co_await Settle(item);
        if (!settled || !(hold = item.hold.get())) co_return false;
        // Settling can take many frames and play through a popup, so the spots are checked once
        // more before one is chosen.
        if (AllDone(hold->itemsDone)) break;

        // The first spot not done that the item may work now (after its predecessor did it).
        int spot = -1;
        // Spots pair up by index with the predecessor's. If both tools stand at {true, false},
        // index 0 is skipped as done and index 1 because the predecessor has not done it yet. The
        // spot stays -1 and the turn ends.
        const HoldItemOverItem* first =
            hold->itemNeedsToBeDoneBeforeThisOne ? hold->itemThatNeedToBeDone.get() : nullptr;
        for (std::size_t i = 0; i < hold->itemsDone.size() && spot < 0; ++i) {
            if (hold->itemsDone[i]) continue;
            if (first && (i >= first->itemsDone.size() || !first->itemsDone[i])) continue;
            spot = int(i);
        }
        if (spot < 0) {
            finger.Stuck(name + ": its spots wait for " +
                         (first ? first->gameObject().name() : std::string("another item")));
            co_return false;
        }
        if (++attempts > attemptsAllowed) {
            finger.Stuck(name + ": spot " + std::to_string(spot + 1) + " still not done after " +
                         std::to_string(attempts - 1) + " tries");
            co_return false;
        }
        Ref<GameObject> target = hold->targetItems[std::size_t(spot)];
        if (!target) {
            finger.Stuck(name + ": spot " + std::to_string(spot + 1) + " is gone");
            co_return false;
        }

        // A failed press has already used up a try, so an item that cannot be reached does not
        // keep this loop going for ever.
        if (!co_await finger.PressItem(item.object, name)) {
            co_await finger.Frames(30);
            continue;
        }
        co_await finger.CarryTo(item.object, target);

        hold = item.hold.get();
        if (!hold || !target || !item.object) co_return false;
        const bool justDrag = hold->justDragToAppropriatePlace;
        const bool rub = hold->rub;
        // A progressTime of 6 at speed 2 is 3 seconds of work: a held tool gets 3 * 1.5 + 3 = 7.5
        // seconds, a rubbed one 3 * 2.5 + 3 = 10.5. The floor of 0.01 keeps a speed of zero from
        // dividing by zero.
        const double work =
            justDrag ? 1.0 : double(hold->progressTime) / std::max(double(hold->itemsProgressSpeed), 0.01);
        const double until = finger.Deadline(work * (rub ? 2.5 : 1.5) + 3);
        // Taken once, after the carry. The rubbing offsets are added to this fixed point, so they
        // do not pile up from frame to frame.
        const glm::vec2 aim = finger.AimFor(*item.object, *target);
        float left = hold->progressTimeByItem.size() > std::size_t(spot)
                         ? hold->progressTimeByItem[std::size_t(spot)]
                         : 0;
        double lastWork = finger.Now();
        // Leaving this loop does not mean success: each way out leads to Release, and the outer
        // loop reads itemsDone again to see whether the spot needs another try. The holding flag
        // is ignored for frames 0 to 3.
        for (int frame = 0;; ++frame) {
            hold = item.hold.get();
            const ItemDragScript* drag = DragOf(item.object);
            if (!hold || !drag || std::size_t(spot) >= hold->itemsDone.size()) break;
            if (hold->itemsDone[std::size_t(spot)] || hold->alreadyWaiting) break;
            if (MenuManager* menus = CurrentMenus(*runtime_); menus && menus->popupOpened) break;
            // Let go by the tool itself (it flies, waits or opens something of its own).
            if (!drag->isHoldingItem && frame > 3) break;
            if (finger.Now() >= until) {
                finger.Stuck(name + ": spot " + std::to_string(spot + 1) + " not done after " +
                             Seconds(work * 1.5 + 3) + " s");
                break;
            }
            const float now = std::size_t(spot) < hold->progressTimeByItem.size()
                                  ? hold->progressTimeByItem[std::size_t(spot)]
                                  : 0;
            // Any change in the spot's progress, up or down, restarts the count of idle seconds. A
            // tool that only has to arrive is exempt and is bounded by the longer limit above.
            if (now != left) {
                left = now;
                lastWork = finger.Now();
            } else if (!justDrag && finger.Now() - lastWork > NoWorkSeconds) {
                finger.Stuck(name + " does no work on spot " + std::to_string(spot + 1) + " (" +
                             target->name() + ")");
                break;
            }
            if (rub) {
                // Only moves to the right count; the jump back to the left is free.
                finger.MoveTo(aim + glm::vec2(RubStep * float(frame % RubFrames), 0));
            }
            co_await NextFrame();
        }
        co_await finger.Release();
    }
    // The spots are done by now, so the outcome is not used. The call clears a popup the last spot
    // may have opened and gives the tool time to get home before the next item's turn.
    co_await Settle(item);
    co_return true;
}

// A taping tool: onto its spot, let go once it has flown there, then tapped until the spot is done.
Task<bool> PhasePlayer::PlayTapingItem(Item item) {
    Finger& finger = *finger_;
    const std::string name = item.object ? item.object->name() : "a taping tool";
    int attempts = 0;
    while (true) {
        TapingItem* taping = item.taping.get();
        if (!taping) {
            finger.Stuck(name + " lost its tool");
            co_return false;
        }
        if (AllDone(taping->itemsDone)) break;
        if (finger.TimeUp()) co_return false;
        int spot = -1;
        for (std::size_t i = 0; i < taping->itemsDone.size() && spot < 0; ++i)
            if (!taping->itemsDone[i]) spot = int(i);
        Ref<GameObject> target = taping->targetItems[std::size_t(spot)];
        if (!target) {
            finger.Stuck(name + ": spot " + std::to_string(spot + 1) + " is gone");
            co_return false;
        }
        // A tool that already sits ready on its spot needs no carry and goes straight to the
        // tapping.
        if (!taping->readyForTapping) {
            if (++attempts > 3) {
                finger.Stuck(name + " does not fly onto spot " + std::to_string(spot + 1));
                co_return false;
            }
            if (!co_await Settle(item)) co_return false;
            if (!co_await finger.PressItem(item.object, name)) {
                co_await finger.Frames(30);
                continue;
            }
            co_await finger.CarryTo(item.object, target);
            // The tool stays held until it reports ready or 6 seconds have passed, and is let go
            // either way. After a timeout the outer loop settles it and carries it again.
            const bool ready = co_await finger.WaitAtMost(
                [t = item.taping] { return t && t->readyForTapping; }, 6, name + " flying onto its spot");
            co_await finger.Release();
            if (!ready) continue;
        }
        // Tapped, each tap once the one before has played.
        int taps = 0;
        while (true) {
            taping = item.taping.get();
            if (!taping || AllDone(taping->itemsDone) || taping->itemsDone[std::size_t(spot)]) break;
            // A finished spot also ends the wait, because the tap that completes it need not make
            // the tool tappable again.
            const bool canTap = co_await finger.WaitFor(
                [t = item.taping, spot] { return t && (t->canTap || t->itemsDone[std::size_t(spot)]); }, 3,
                name + " takes no more taps on spot " + std::to_string(spot + 1));
            if (!canTap) co_return false;
            if (!(taping = item.taping.get()) || taping->itemsDone[std::size_t(spot)]) break;
            // With tapsNeeded at 5, eight taps are allowed and the ninth gives up.
            if (++taps > taping->tapsNeeded + 3) {
                finger.Stuck(name + ": spot " + std::to_string(spot + 1) + " not done after " +
                             std::to_string(taps - 1) + " taps");
                co_return false;
            }
            if (!co_await finger.TapWhenReachable(item.object, 3, name + " on its spot")) co_return false;
            // Waits for canTap to drop, the sign that the tap was taken. Otherwise the next round
            // could find it still true from before and tap again too early. The half second bounds
            // the wait if the drop is missed.
            co_await finger.WaitAtMost(
                [t = item.taping, spot] { return !t || !t->canTap || t->itemsDone[std::size_t(spot)]; }, 0.5,
                name + " playing its tap");
        }
    }
    co_await Settle(item);
    co_return true;
}

// "Item20": picked up once the pliers are done, over both rotten teeth, let go; then it retires.
Task<bool> PhasePlayer::PlayRottenToothTool(Item item) {
    Finger& finger = *finger_;
    const std::string name = item.object ? item.object->name() : LevelManager::RottenToothToolName;
    if (!co_await Settle(item)) co_return false;
    std::vector<Ref<GameObject>> teeth;
    // One tooth found is enough to go on; the turn fails only when neither is in the scene.
    for (const char* tooth : RottenTeeth)
        if (GameObject* t = runtime_->Find(tooth)) teeth.emplace_back(t);
    if (teeth.empty()) {
        finger.Stuck(name + ": there are no rotten teeth");
        co_return false;
    }
    for (int attempt = 0; attempt < 3 && item.object && item.object->GetComponent<HoldItemOverItem>();
         ++attempt) {
        if (!co_await finger.PressItem(item.object, name)) {
            co_await finger.Frames(30);
            continue;
        }
        for (const Ref<GameObject>& tooth : teeth) {
            // The counter is static, so what matters is that it rises above the value read before
            // the carry. Read afterwards, it could already include this tooth, and the wait would
            // run its full 1.5 seconds.
            const int counted = HoldItemOverItem::countth;
            co_await finger.CarryTo(item.object, tooth);
            co_await finger.WaitAtMost([counted] { return HoldItemOverItem::countth > counted; }, 1.5,
                                       "the rotten tooth counting " + name);
        }
        co_await finger.Release();
        const bool retired = co_await finger.WaitAtMost(
            [o = item.object] { return !o || !o->GetComponent<HoldItemOverItem>(); }, 5, name + " retiring");
        if (retired) break;
    }
    // The loop can also end with its tries used up, so the component is looked for once more. An
    // object that is gone altogether counts as retired.
    if (item.object && item.object->GetComponent<HoldItemOverItem>()) {
        finger.Stuck(name + " did not retire after the rotten teeth");
        co_return false;
    }
    co_return true;
}

Task<bool> PhasePlayer::Settle(Item item) {
    Finger& finger = *finger_;
    const std::string name = item.object ? item.object->name() : "an item";
    // The tool's own waiting time is added to the limit: a waitTime of 10 gives 35 seconds.
    const double wait = item.hold ? double(item.hold->waitTime) : 0;
    const double until = finger.Deadline(25 + wait);
    while (true) {
        if (!item.object) {
            finger.Stuck(name + " went away");
            co_return false;
        }
        if (MenuManager* menus = CurrentMenus(*runtime_); menus && menus->popupOpened) {
            // The order goes from choice to game to closing. PickPopupEntry returns false when
            // there is nothing to choose, then the popup is tried as a mini-game, and what is
            // still open is closed. Each round ends in a fresh look, since another popup may have
            // followed.
            if (co_await PickPopupEntry(*runtime_, finger, menus)) continue;
            if (!co_await MiniGamePlayer::Play(finger, *menus)) co_return false;
            if (!co_await finger.CloseOpenPopup(menus)) co_return false;
            continue;
        }
        // A missing drag behaviour does not fail at once. The loop keeps looking until the limit,
        // and the message then tells the three causes apart.
        const ItemDragScript* drag = DragOf(item.object);
        const bool waiting = item.hold && item.hold->alreadyWaiting;
        if (drag && drag->enabled() && !drag->isHoldingItem && !waiting) break;
        if (finger.Now() >= until) {
            finger.Stuck(name + (!drag     ? " has no drag behaviour"
                                 : waiting ? " keeps waiting"
                                           : " stays locked (its dragging is off)"));
            co_return false;
        }
        co_await NextFrame();
    }
    // Home again, or near enough: a returning item can be caught, but it is easier at rest.
    co_await finger.WaitAtMost(
        [o = item.object] {
            // An item that has no drag behaviour, or does not return to its start, counts as home.
            // The wait's result is not used, so a slow return does not fail the settling.
            const ItemDragScript* d = DragOf(o);
            return !d || !(d->returnToStartPosition && d->returningToStartPosition);
        },
        3, name + " coming home");
    co_return true;
}

}  // namespace tt::autoplay
