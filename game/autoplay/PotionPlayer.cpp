/*
 * Drives one potion round as a coroutine that acts through the finger and watches the game's flags
 * between steps. PlayPotion closes a popup in the way, taps the tool, then repeats a cycle until
 * gameFinished: wait for Ready, choose with NextBottle, press, carry, wait for the pour, release.
 * The helpers read the manager's slots and bottles and change nothing. Since objects may vanish
 * while the coroutine is suspended, the wait conditions hold Refs by value and treat a missing
 * game as a reason to stop waiting.
 */
#include "game/autoplay/PotionPlayer.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "game/autoplay/Finger.h"
#include "game/autoplay/OnScreen.h"
#include "game/menus/MenuManager.h"
#include "game/minigames/potion/MagicPotionManager.h"
#include "game/minigames/potion/PotionScript.h"
#include "game/tools/ClickItem.h"
#include "game/tools/ItemDragScript.h"

namespace tt::autoplay {

namespace {

constexpr const char* MiniGameName = "potion";
// Pours a mission needs at most: three wanted ones, the wrong one, and a few that missed.
constexpr int PoursAllowed = 8;

// Filled slots count as well, so a kind already poured for this mission is still wanted. Empty
// slots and slots without a PotionScript are skipped.
bool Wanted(const MagicPotionManager& game, int kind) {
    return std::any_of(game.missionItems.begin(), game.missionItems.end(), [&](const Ref<GameObject>& slot) {
        const PotionScript* s = slot ? slot->GetComponent<PotionScript>() : nullptr;
        return s && s->potionIndex == kind;
    });
}

// The bottle to pour next: one that no slot wants, or the first unfilled slot's.
Ref<GameObject> NextBottle(const MagicPotionManager& game, bool unwanted) {
    // When the mission's slots cover every kind, the search finds nothing and the choice falls
    // through to an unfilled slot.
    if (unwanted)
        for (int k = 0; k < MagicPotionManager::KindCount; ++k)
            if (!Wanted(game, k)) return game.potionObjects.at(std::size_t(k));
    // Slot order decides: with slots for kinds 2, 0 and 1 and the first already used, the bottle
    // at index 0 is returned.
    for (const auto& slot : game.missionItems)
        if (const PotionScript* s = slot ? slot->GetComponent<PotionScript>() : nullptr; s && !s->potionUsed)
            return game.potionObjects.at(std::size_t(s->potionIndex));
    return {};
}

// Bottles can be picked up: no pour, no reshuffle, every bottle at home.
bool Ready(const Ref<MagicPotionManager>& game) {
    if (!game || !game->gameStarted() || !game->firstTimeStarted) return false;
    if (game->pouringSequenceStarted || game->makingPotionAutomatically) return false;
    // A bottle without a drag script counts as not ready, so it holds the callers' waits back
    // until their time limit.
    return std::none_of(game->potionObjects.begin(), game->potionObjects.end(), [](const Ref<GameObject>& b) {
        const ItemDragScript* drag = DragOf(b);
        return !drag || drag->returningToStartPosition;
    });
}

}  // namespace

Task<bool> PlayPotion(Runtime& runtime, Finger& finger, Ref<ClickItem> tool) {
    if (!tool || !tool->miniGamePanel) {
        finger.Stuck("a potion tool without its panel");
        co_return false;
    }
    const std::string name = tool->gameObject().name();
    Ref<GameObject> panel = tool->miniGamePanel;
    Ref<MagicPotionManager> game = panel->GetComponent<MagicPotionManager>();
    Ref<MenuManager> menus = CurrentMenus(runtime);
    if (!game || !menus) {
        finger.Stuck(name + ": no potion game or menu manager");
        co_return false;
    }
    // The run's first potion also gets a bottle nobody wants.
    bool unwantedLeft = finger.PlayedMiniGame(MiniGameName);
    Log::Info("autoplay: patient " + std::to_string(finger.patientNumber()) + ": " + name +
              " opens the potion");

    if (menus->popupOpened && !co_await finger.CloseOpenPopup(menus.get())) co_return false;
    if (!co_await finger.TapWhenReachable(Ref<GameObject>(&tool->gameObject()), 5, "the locked " + name))
        co_return false;
    if (!co_await finger.WaitFor([menus] { return menus && menus->popupFullyOpened; }, 4, "the potion panel"))
        co_return false;

    // Every attempt counts, including those left by continue, so a bottle that keeps missing
    // cannot loop forever; the ninth round gives up.
    for (int poured = 0; game && !game->gameFinished; ++poured) {
        if (poured == PoursAllowed) {
            finger.Stuck(name + ": the potion is not made after " + std::to_string(poured) + " pours");
            co_return false;
        }
        if (!co_await finger.WaitFor([game] { return !game || game->gameFinished || Ready(game); }, 6,
                                     "the potion's bottles"))
            co_return false;
        if (!game || game->gameFinished) break;
        // Kept for this attempt, because unwantedLeft is cleared once the pour has begun. A miss
        // leaves it set, and the next attempt tries an unwanted bottle again.
        const bool unwanted = unwantedLeft;
        Ref<GameObject> bottle = NextBottle(*game, unwanted);
        if (!bottle) break;
        if (!co_await finger.PressItem(bottle, bottle->name())) continue;
        co_await finger.CarryTo(bottle, game->blender);
        // The finger keeps holding the bottle over the blender until the pour starts or two
        // seconds pass, and lets go in both cases.
        const bool pours =
            co_await finger.WaitAtMost([game] { return !game || game->pouringSequenceStarted; }, 2,
                                       bottle->name() + " into the blender");
        co_await finger.Release();
        if (!pours) continue;
        if (unwanted) unwantedLeft = false;
        // Until the mission check of this pour (and a reshuffle after it) is over.
        co_await finger.WaitFor([game] { return !game || Ready(game) || game->gameFinished; }, 6,
                                bottle->name() + " pouring");
    }
    if (!game) co_return false;

    Ref<GameObject> close = game->closeButton;
    if (!co_await finger.WaitFor(
            [close] {
                const Button* b = close ? close->GetComponent<Button>() : nullptr;
                return b && b->interactable;
            },
            4, "the potion panel's close button"))
        co_return false;
    if (!co_await finger.TapWhenReachable(close, 3, "the potion panel's close button")) co_return false;
    // A menu manager that is gone counts as a closed panel.
    co_return co_await finger.WaitFor([menus] { return !menus || !menus->popupOpened; }, 3,
                                      "the potion panel closing");
}

}  // namespace tt::autoplay
