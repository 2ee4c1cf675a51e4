/*
 * Finds out which mini-game the open popup holds and plays it with the finger until the game's own
 * state shows a win. Play waits for the popup to open fully, then looks for a BonePuzzleManager on
 * the popup itself and after that for a ToothFillingGame anywhere in it. The bone puzzle retries
 * piece by piece, the filling retries its whole path. After a win both wait for the close button
 * to become interactable, and only then record the game as played.
 */
#include "game/autoplay/MiniGamePlayer.h"

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "game/autoplay/Finger.h"
#include "game/autoplay/OnScreen.h"
#include "game/menus/Menu.h"
#include "game/menus/MenuManager.h"
#include "game/minigames/bonepuzzle/BonePartScript.h"
#include "game/minigames/bonepuzzle/BonePuzzleManager.h"
#include "game/minigames/filling/ToothFillingGame.h"

namespace tt::autoplay {

namespace {

// Tries for each bone piece, or for the whole path of stars.
constexpr int Tries = 3;
// Finger steps between two stars of the path, one a frame.
constexpr int TraceSteps = 8;

// Searches depth first, the root included, and takes the first match in child order, whether or
// not the object is active.
template <class T>
T* FindBelow(const GameObject& root) {
    if (T* c = root.GetComponent<T>()) return c;
    const Transform& t = root.transform();
    for (int i = 0; i < t.childCount(); ++i)
        if (T* c = FindBelow<T>(t.GetChild(i)->gameObject())) return c;
    return nullptr;
}

// Pieces and slots carry the same script, and `part` tells them apart. For a piece with index 3
// the piece itself is passed over, and the entry with index 3 whose `part` is false is returned.
GameObject* SlotFor(const GameObject& board, int boneIndex) {
    const Transform& t = board.transform();
    for (int i = 0; i < t.childCount(); ++i) {
        GameObject& o = t.GetChild(i)->gameObject();
        const BonePartScript* slot = o.GetComponent<BonePartScript>();
        if (slot && !slot->part && slot->boneIndex == boneIndex) return &o;
    }
    return nullptr;
}

// The patient's report lists the game.
void Played(Finger& finger, const char* game) {
    finger.PlayedMiniGame(game);
}

glm::vec2 Middle(const GameObject& o) {
    return ScreenOf(o, CentreOf(o));
}

}  // namespace

Task<bool> MiniGamePlayer::Play(Finger& finger, MenuManager& menus) {
    Ref<MenuManager> m = &menus;
    // Also ends when no popup is open or the menus are gone; the null menu below then counts as
    // nothing to play.
    if (!co_await finger.WaitFor([m] { return !m || !m->popupOpened || m->popupFullyOpened; }, 5,
                                 "a popup opening"))
        co_return false;
    const Menu* menu = m ? m->currentPopUpMenu.get() : nullptr;
    if (!menu) co_return true;
    Ref<GameObject> popup = &menu->gameObject();
    if (popup->GetComponent<BonePuzzleManager>()) co_return co_await PlayBonePuzzle(finger, popup);
    if (ToothFillingGame* game = FindBelow<ToothFillingGame>(*popup))
        co_return co_await PlayFilling(finger, &game->gameObject());
    co_return true;
}

Task<bool> MiniGamePlayer::PlayBonePuzzle(Finger& finger, Ref<GameObject> popup) {
    Ref<BonePuzzleManager> puzzle = popup->GetComponent<BonePuzzleManager>();
    // A puzzle that is already finished succeeds at once and is not recorded as played.
    if (puzzle->CheckForLevelFinished()) co_return true;
    // Goes through a copy, since the game runs on during the waits inside and may change its own
    // list.
    for (Ref<GameObject> piece : std::vector<Ref<GameObject>>(puzzle->boneParts)) {
        for (int attempt = 0; piece && attempt < Tries; ++attempt) {
            // Fetched anew for each try, because frames have passed since the last one.
            const BonePartScript* bone = piece->GetComponent<BonePartScript>();
            if (!bone || bone->boneMatched) break;
            const Transform* board = piece->transform().parent();
            Ref<GameObject> slot = board ? SlotFor(board->gameObject(), bone->boneIndex) : nullptr;
            if (!slot) {
                finger.Stuck("the bone puzzle has no slot for " + piece->name());
                co_return false;
            }
            if (!co_await finger.PressItem(piece, piece->name())) continue;
            co_await finger.CarryTo(piece, slot);
            co_await finger.WaitAtMost(
                [piece] {
                    const BonePartScript* b = piece ? piece->GetComponent<BonePartScript>() : nullptr;
                    return !b || b->boneMatched;
                },
                1, piece->name() + " snapping in");
            // Let go whether it snapped in or not. A piece still loose after its last try is not
            // reported here; the check of the whole puzzle below fails instead.
            co_await finger.Release();
        }
    }
    const bool won = co_await finger.WaitFor([puzzle] { return !puzzle || puzzle->CheckForLevelFinished(); },
                                             1, "the bone puzzle to be complete");
    if (!won || !puzzle) co_return false;
    Ref<Button> close = puzzle->closeButton;
    // The result is not used: the puzzle is won even if the button is slow to come back.
    co_await finger.WaitFor([close] { return !close || close->interactable; }, 3,
                            "the bone puzzle's close button after the win");
    Played(finger, "bone puzzle");
    co_return true;
}

Task<bool> MiniGamePlayer::PlayFilling(Finger& finger, Ref<GameObject> nozzle) {
    Ref<ToothFillingGame> game = nozzle->GetComponent<ToothFillingGame>();
    std::vector<Ref<GameObject>> stars;
    // The names set the order of the path, whatever the order in game->stars. With Star4 absent
    // and no name repeated, five stars remain and the count below stops the play.
    for (const char* name : {"Star1", "Star2", "Star3", "Star4", "Star5", "Star6"})
        for (const Ref<GameObject>& s : game->stars)
            if (s && s->name() == name) stars.push_back(s);
    if (stars.size() != std::size_t(ToothFillingGame::StarCount)) {
        finger.Stuck("the filling has not six stars from Star1 to Star6");
        co_return false;
    }
    Ref<Button> close = game->closeFillingWindowButton;
    // The win is read from the close button: not interactable means won, and so does a button that
    // is gone. This must be asked before the last wait, which looks for the button to come back.
    auto won = [close] { return !close || !close->interactable; };
    // The flag is set before the touch, so the wrong start is not repeated in this run even if the
    // filling fails later.
    if (!wrongStarTried) {
        // Out of turn: the second star first sends the path back.
        wrongStarTried = true;
        finger.PressAt(Middle(*stars[1]));
        co_await finger.Frames(1);
        co_await finger.Frames(4);
        co_await finger.Release();
    }
    for (int attempt = 0; attempt < Tries && !won(); ++attempt) {
        finger.PressAt(Middle(*stars[0]));
        co_await finger.Frames(1);
        co_await finger.Frames(3);
        // Six stars make five stretches under a single press. A win halfway ends the path, and the
        // finger is lifted at once.
        for (std::size_t k = 1; k < stars.size() && !won(); ++k) {
            if (!stars[k - 1] || !stars[k]) co_return false;
            const glm::vec2 from = Middle(*stars[k - 1]);
            const glm::vec2 to = Middle(*stars[k]);
            // Step 2 of 8 is a quarter of the way and step 8 lies exactly on the next star.
            for (int step = 1; step <= TraceSteps; ++step) {
                finger.MoveTo(glm::mix(from, to, float(step) / float(TraceSteps)));
                co_await NextFrame();
            }
            co_await finger.Frames(2);
        }
        co_await finger.Release();
    }
    if (!won()) {
        finger.Stuck("the filling's stars traced " + std::to_string(Tries) + " times without a win");
        co_return false;
    }
    // Unlike in the bone puzzle, a button that does not come back in time fails the play, and the
    // game is not recorded.
    if (!co_await finger.WaitFor([close] { return !close || close->interactable; }, 5,
                                 "the filling's close button after the win"))
        co_return false;
    Played(finger, "tooth filling");
    co_return true;
}

}  // namespace tt::autoplay
