/*
 * Plays a tool with the simulated finger, from picking it up to seeing its done flags set.
 * PlayMiniGameTool hands a plain tool to PlayOpener. For a kit it first sends the sub-items
 * without a game to PlayHeld, then those with one to PlayOpener. PlayOpener carries the tool to
 * its first undone spot, waits for the popup and runs PlayBacteria or PlayStitching inside it. All
 * of them share one Finger, so a press has to be released before the next step can press
 * elsewhere. Objects are kept as Ref across waits, because the game runs on during a co_await and
 * they may be gone afterwards.
 */
#include "game/autoplay/GameToolPlayer.h"

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/autoplay/Finger.h"
#include "game/autoplay/OnScreen.h"
#include "game/menus/MenuManager.h"
#include "game/minigames/bacteria/Bacteria.h"
#include "game/minigames/bacteria/MouthBacteriaItemGameManager.h"
#include "game/minigames/stitching/NeedleControls.h"
#include "game/tools/BlacknesDragScript.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ItemDragScript.h"

namespace tt::autoplay {

namespace {

constexpr const char* SubItems = "SubItems";
constexpr const char* LightHandle = "Torch";
// Steps of one Glide, one a frame, however far it goes: a glide of 120 units moves 10 a frame.
constexpr int MoveFrames = 12;
// Bounds the retry loops: for a whole tool in PlayOpener and PlayHeld, for each thread in
// PlayStitching.
constexpr int Attempts = 3;
constexpr const char* BacteriaGame = "mouth bacteria";
constexpr const char* StitchingGame = "stitching";

struct MiniGamesWon {
    std::vector<std::string> names;
};

GameObject* PopupOf(const HoldItemOverItem& hold) {
    return hold.itemPopup.get();
}

// Null both when the hold has no popup and when the popup holds no T, so callers can use the
// result as a yes or no.
template <class T>
T* GameOf(const HoldItemOverItem& hold) {
    GameObject* popup = PopupOf(hold);
    return popup ? popup->GetComponentInChildren<T>(true) : nullptr;
}

// A sub-item for which this is false is played by PlayHeld, without waiting for a popup.
bool OpensGame(const HoldItemOverItem& hold) {
    return GameOf<MouthBacteriaItemGameManager>(hold) || GameOf<NeedleControls>(hold);
}

// Does nothing unless the auto player's object is found and its config has takePicture set.
// Patient 2 at the middle of the stitching gives the label "patient2-stitching-mid".
void Picture(Runtime& runtime, Finger& finger, const std::string& game, const char* moment) {
    GameObject* player = runtime.Find(AutoPlayer::ObjectName);
    AutoPlayer* autoPlayer = player ? player->GetComponent<AutoPlayer>() : nullptr;
    if (autoPlayer && autoPlayer->config.takePicture)
        autoPlayer->config.takePicture("patient" + std::to_string(finger.patientNumber()) + "-" + game + "-" +
                                       moment);
}

glm::vec2 PointOf(const GameObject& o) {
    return ScreenOf(o, CentreOf(o));
}

// The finger from where it is to `to`, a step a frame, then held there a few frames.
Routine Glide(Finger& finger, glm::vec2 from, glm::vec2 to) {
    // Starts at 1, as the finger is already at `from`. Step 3 of 12 is a quarter of the way, and
    // step 12 gives mix exactly 1, so the glide ends on `to` itself.
    for (int k = 1; k <= MoveFrames; ++k) {
        finger.MoveTo(glm::mix(from, to, float(k) / float(MoveFrames)));
        co_await NextFrame();
    }
    co_await finger.Frames(6);
}

// Waits until the tool can be picked up: no popup, its dragging on, not held.
Task<bool> Ready(Runtime& runtime, Finger& finger, Ref<GameObject> tool) {
    const std::string name = tool ? tool->name() : "a tool";
    // Taken once, before the loop, so the 20 seconds cover the closing of popups too and do not
    // start again with each one.
    const double until = finger.Deadline(20);
    while (finger.Now() < until) {
        if (!tool) co_return false;
        // Popups come before the tool: after closing one the round starts over, since frames have
        // passed and the tool may be gone or another popup open.
        if (MenuManager* menus = CurrentMenus(runtime); menus && menus->popupOpened) {
            if (!co_await finger.CloseOpenPopup(menus)) co_return false;
            continue;
        }
        // Looked up again each round, because a plain pointer must not be kept across a frame. A
        // tool still returning to its start is not ready, so a retry after a missed carry waits
        // here first.
        const ItemDragScript* drag = DragOf(tool);
        if (drag && drag->enabled() && !drag->isHoldingItem && !drag->returningToStartPosition)
            co_return true;
        co_await NextFrame();
    }
    finger.Stuck(name + " stays locked");
    co_return false;
}

// ---------------------------------------------------------------- the dark mouth

Task<bool> PlayBacteria(Runtime& runtime, Finger& finger, MouthBacteriaItemGameManager& found) {
    // The Ref can be tested after a wait, which the plain reference cannot.
    Ref<MouthBacteriaItemGameManager> game = found;
    GameObject* lightObject = FindNamedBelow(game->gameObject(), Bacteria::LightName);
    GameObject* handleObject = lightObject ? FindNamedBelow(*lightObject, LightHandle) : nullptr;
    // Covers both lookups, as the handle stays null without a light. FindNamedBelow passes over
    // inactive children, so a light that is switched off counts as missing.
    if (!handleObject) {
        finger.Stuck("the dark mouth has no light to hold");
        co_return false;
    }
    Ref<GameObject> light = lightObject;
    Ref<GameObject> handle = handleObject;
    // Listed before the first tap, so that the play does not walk the child list while the game
    // runs and may change it.
    std::vector<Ref<GameObject>> bugs;
    const Transform& root = game->rootObjectsForBacterias.Require().transform();
    for (int i = 0; i < root.childCount(); ++i)
        if (root.GetChild(i)->gameObject().CompareTag(Bacteria::Tag))
            bugs.emplace_back(&root.GetChild(i)->gameObject());
    int tapped = 0;
    for (const Ref<GameObject>& bug : bugs) {
        if (!game || !bug) co_return false;
        // Not every bacterium has to go: once the points reach the level's goal, the rest are left
        // alone.
        if (MouthBacteriaItemGameManager::points >= game->pointsForLevelComplete) break;
        const Bacteria* b = bug->GetComponent<Bacteria>();
        if (!b || b->squashed()) continue;
        // The light, held by its torch, over the bacterium; then the bacterium tapped.
        const std::optional<glm::vec2> hold =
            co_await finger.FindPressPoint(handle, 3, "the torch of the light");
        if (!hold) co_return false;
        finger.PressAt(*hold);
        co_await NextFrame();
        const BlacknesDragScript* drag = light->GetComponent<BlacknesDragScript>();
        // The finger's goal is the bacterium's point less this offset: with the bacterium at (300,
        // 200) and an offset of (40, -10) it glides to (260, 210). Without the drag script the
        // offset is zero.
        const glm::vec2 offset = drag ? glm::vec2(drag->offsetVector) : glm::vec2(0, 0);
        co_await Glide(finger, *hold, PointOf(*bug) - offset);
        // Running out of time here is no failure; the tap is tried all the same.
        co_await finger.WaitAtMost([bug] { return bug && bug->GetComponent<Bacteria>()->visible; }, 1.5,
                                   "the light over " + bug->name());
        // The light has to be let go first, because the same finger does the tapping.
        co_await finger.Release();
        // A bacterium that cannot be tapped is passed over without ending the game, as the points
        // of the others may be enough.
        if (!co_await finger.TapWhenReachable(bug, 3, bug->name())) continue;
        co_await finger.WaitAtMost([bug] { return bug && bug->GetComponent<Bacteria>()->squashed(); }, 1,
                                   bug->name() + " squashing");
        // Counts the taps that went through, not the squashes. The test for equality takes the
        // picture once, after the third.
        if (++tapped == 3) Picture(runtime, finger, "bacteria", "mid");
    }
    // The points decide the result, whether the loop stopped early or ran out of bacteria.
    co_return co_await finger.WaitFor(
        [game] { return game && MouthBacteriaItemGameManager::points >= game->pointsForLevelComplete; }, 3,
        "every bacterium needed squashed");
}

// ---------------------------------------------------------------- the stitches

GameObject* EndOf(const GameObject& thread, int end) {
    // The number is compared as text with the end of the name, so for end 2 a child named
    // "Collider2" or "Collider_2" fits. Only direct children are looked at, and the first that
    // fits is taken.
    const std::string suffix = std::to_string(end);
    const Transform& t = thread.transform();
    for (int i = 0; i < t.childCount(); ++i) {
        GameObject& child = t.GetChild(i)->gameObject();
        const std::string& name = child.name();
        if (name.rfind("Collider", 0) == 0 && name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            return &child;
    }
    return nullptr;
}

// The sign of a stitch is the second child (index 1) being active, so the order of the thread's
// children matters. A thread that is gone or has fewer than two children counts as loose.
bool ThreadStitched(const Ref<GameObject>& thread) {
    return thread && thread->transform().childCount() > 1 &&
           thread->transform().GetChild(1)->gameObject().activeSelf();
}

// One press serves the whole panel: the finger goes down on the board, visits end 1 and then end 2
// of each thread without lifting, and is released after the last thread or when one stays loose.
Task<bool> PlayStitching(Runtime& runtime, Finger& finger, NeedleControls& found) {
    Ref<NeedleControls> game = found;
    if (!co_await finger.WaitFor([game] { return game && game->started(); }, 3, "the stitching to start"))
        co_return false;
    Ref<GameObject> board = &game->gameObject();
    const std::optional<glm::vec2> start = co_await finger.FindPressPoint(board, 3, "the stitching panel");
    if (!start) co_return false;
    finger.PressAt(*start);
    co_await finger.Frames(10);
    // Follows the finger from visit to visit, so that each glide begins where the last one ended.
    // A missing end is skipped and leaves it unchanged.
    glm::vec2 at = *start;
    auto visit = [&](GameObject* end) -> Routine {
        if (!end) co_return;
        const glm::vec2 to = PointOf(*end);
        co_await Glide(finger, at, to);
        at = to;
    };
    const std::vector<Ref<GameObject>> threads = game->threads;
    for (std::size_t t = 0; t < threads.size(); ++t) {
        const Ref<GameObject> thread = threads[t];
        // A thread that is already stitched gets no visit. One that has gone ends the loop too,
        // but is then reported as loose below.
        for (int attempt = 0; attempt < Attempts && thread && !ThreadStitched(thread); ++attempt) {
            co_await visit(EndOf(*thread, 1));
            // Once, another thread's second end on the way: it does not break the stitch.
            if (t == 0 && attempt == 0 && threads.size() > 1 && threads[1])
                co_await visit(EndOf(*threads[1], 2));
            co_await visit(EndOf(*thread, 2));
            co_await finger.WaitAtMost([thread] { return ThreadStitched(thread); }, 1, "a stitch");
        }
        if (!ThreadStitched(thread)) {
            finger.Stuck("thread " + std::to_string(t + 1) + " of the stitching panel stays loose");
            co_await finger.Release();
            co_return false;
        }
        if (t == 0) Picture(runtime, finger, "stitching", "mid");
    }
    co_await finger.Release();
    co_return true;
}

// ---------------------------------------------------------------- the tools

// A tool that opens its game on a spot: carried there, the game played, the panel closed once won.
Task<bool> PlayOpener(Runtime& runtime, Finger& finger, Ref<HoldItemOverItem> hold) {
    const std::string name = hold ? hold->gameObject().name() : "a tool";
    // Each round starts from the flags again, so a failed press or a popup that did not open only
    // uses up one attempt.
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        if (!hold) co_return false;
        if (AllDone(hold->itemsDone)) co_return true;
        Ref<GameObject> tool = &hold->gameObject();
        if (!co_await Ready(runtime, finger, tool)) co_return false;
        // Index of the first undone spot: flags of true, false, false give 1. The same index picks
        // the target, so the two lists must run in parallel; at() throws if targetItems is
        // shorter.
        int spot = 0;
        while (spot < int(hold->itemsDone.size()) && hold->itemsDone[std::size_t(spot)]) ++spot;
        Ref<GameObject> target = hold->targetItems.at(std::size_t(spot));
        if (!co_await finger.PressItem(tool, name)) continue;
        co_await finger.CarryTo(tool, target);
        co_await finger.Release();
        Ref<GameObject> popup = PopupOf(*hold);
        // Only this tool's own popup, fully open, counts. Some other popup on screen does not end
        // the wait.
        const bool open = co_await finger.WaitFor(
            [&runtime, popup] {
                MenuManager* menus = CurrentMenus(runtime);
                return popup && menus && menus->popupFullyOpened && menus->currentPopUpMenu &&
                       &menus->currentPopUpMenu->gameObject() == popup.get();
            },
            4, name + " opening its game");
        // Whatever else may be open is left to Ready, which closes it at the start of the next
        // attempt.
        if (!open || !hold) continue;
        bool won = false;
        std::string game;
        // A popup with neither game leaves `won` false and is simply closed below.
        if (auto* bacteria = GameOf<MouthBacteriaItemGameManager>(*hold)) {
            Picture(runtime, finger, "bacteria", "start");
            game = BacteriaGame;
            won = co_await PlayBacteria(runtime, finger, *bacteria);
        } else if (auto* stitching = GameOf<NeedleControls>(*hold)) {
            Picture(runtime, finger, "stitching", "start");
            game = StitchingGame;
            won = co_await PlayStitching(runtime, finger, *stitching);
        }
        if (won) {
            // The result is not used: the flags are read again at the top of the next round or
            // after the loop, and they alone decide success.
            co_await finger.WaitFor([hold] { return hold && AllDone(hold->itemsDone); }, 3,
                                    name + " finishing");
            co_await finger.Frames(40);
            Picture(runtime, finger, game == StitchingGame ? "stitching" : "bacteria", "won");
            finger.PlayedMiniGame(game);
        }
        // Closed after a loss as well, since the tool cannot be picked up again while a popup is
        // open. One that will not close ends the play.
        if (MenuManager* menus = CurrentMenus(runtime); menus && menus->popupOpened)
            if (!co_await finger.CloseOpenPopup(menus)) co_return false;
    }
    // The loop tests the flags only at the start of a round, so a win on the last attempt is seen
    // here.
    if (hold && AllDone(hold->itemsDone)) co_return true;
    finger.Stuck(name + ": its game was not won after " + std::to_string(Attempts) + " tries");
    co_return false;
}

// A sub-item held over its spot until the spot is done.
Task<bool> PlayHeld(Runtime& runtime, Finger& finger, Ref<HoldItemOverItem> hold) {
    const std::string name = hold ? hold->gameObject().name() : "a tool";
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        if (!hold) co_return false;
        if (AllDone(hold->itemsDone)) co_return true;
        Ref<GameObject> tool = &hold->gameObject();
        if (!co_await Ready(runtime, finger, tool)) co_return false;
        int spot = 0;
        while (spot < int(hold->itemsDone.size()) && hold->itemsDone[std::size_t(spot)]) ++spot;
        if (!co_await finger.PressItem(tool, name)) continue;
        co_await finger.CarryTo(tool, hold->targetItems.at(std::size_t(spot)));
        // The finger stays down meanwhile, as the spot is worked by holding. The limit grows with
        // the tool: a progressTime of 4 gives 4 * 1.5 + 2 = 8 seconds. A tool that vanishes ends
        // the wait too, and the next round gives up on it.
        co_await finger.WaitAtMost([hold, spot] { return !hold || hold->itemsDone[std::size_t(spot)]; },
                                   double(hold->progressTime) * 1.5 + 2, name + " working its spot");
        co_await finger.Release();
    }
    if (hold && AllDone(hold->itemsDone)) co_return true;
    finger.Stuck(name + ": its spot is not done after " + std::to_string(Attempts) + " tries");
    co_return false;
}

// An empty list is how both public functions tell a single tool from a kit. Children of the holder
// without a HoldItemOverItem are left out.
std::vector<Ref<HoldItemOverItem>> SubItemsOf(const GameObject& tool) {
    std::vector<Ref<HoldItemOverItem>> out;
    const Transform* holder = tool.transform().Find(SubItems);
    if (!holder) return out;
    for (int i = 0; i < holder->childCount(); ++i)
        if (auto* sub = holder->GetChild(i)->gameObject().GetComponent<HoldItemOverItem>())
            out.emplace_back(sub);
    return out;
}

}  // namespace

// A kit with sub-items is accepted even if none of them opens a game; a tool without them needs a
// game in its own popup.
bool PlaysMiniGameTool(const Item& item) {
    const HoldItemOverItem* hold = item.hold.get();
    if (!hold) return false;
    if (!SubItemsOf(hold->gameObject()).empty()) return true;
    return OpensGame(*hold);
}

Task<bool> PlayMiniGameTool(Runtime& runtime, Finger& finger, Item item) {
    Ref<HoldItemOverItem> hold = item.hold;
    if (!hold) co_return false;
    const std::vector<Ref<HoldItemOverItem>> subs = SubItemsOf(hold->gameObject());
    if (subs.empty()) co_return co_await PlayOpener(runtime, finger, hold);
    // The sub-items that open games last, so that their win finishes the kit.
    bool all = true;
    // Two passes over the same list, the first for sub-items without a game. A failure is
    // remembered in `all` but does not stop the others from being played.
    for (bool games : {false, true})
        for (const Ref<HoldItemOverItem>& sub : subs) {
            if (!sub || OpensGame(*sub) != games) continue;
            bool played = false;
            if (games)
                played = co_await PlayOpener(runtime, finger, sub);
            else
                played = co_await PlayHeld(runtime, finger, sub);
            all = all && played;
        }
    // Playing every sub-item is not enough: the kit's own flags must be set as well.
    co_return all&& hold&& AllDone(hold->itemsDone);
}

}  // namespace tt::autoplay
