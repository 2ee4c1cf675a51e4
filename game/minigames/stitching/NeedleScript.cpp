/*
 * Turns the needle's contacts with thread ends into stitches. Contacts are told apart by object
 * name alone; a completed pair plays the stitch on the thread and the wound, raises the panel's
 * count and, at the last thread, tells the panel that the game is over.
 */
#include "game/minigames/stitching/NeedleScript.h"

#include <array>
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "game/kit/Lookups.h"
#include "game/minigames/stitching/NeedleControls.h"
#include "game/state/SoundManager.h"

namespace tt {

using namespace lookup;

namespace {

constexpr const char* StitchSound = "WoundStichedSound";

struct Ends {
    std::string_view first, second;
};
constexpr std::array<Ends, 3> ThreadEnds{{
    {"Collider11", "Collider12"},
    {"Collider21", "Collider22"},
    {"Collider31", "Collider32"},
}};

bool IsFirstEnd(std::string_view name) {
    for (const Ends& e : ThreadEnds)
        if (name == e.first) return true;
    return false;
}

// The end that finishes the stitch begun at `first`; empty when `first` begins none.
std::string_view SecondEndOf(std::string_view first) {
    for (const Ends& e : ThreadEnds)
        if (first == e.first) return e.second;
    return {};
}

}  // namespace

void NeedleScript::Awake() {
    lastColliderName.clear();
}

void NeedleScript::OnTriggerEnter2D(Collider2D& other) {
    GameObject& end = other.gameObject();
    const std::string& name = end.name();
    if (IsFirstEnd(name)) {
        // A new first end replaces the one remembered. Touching Collider11, Collider21, Collider12
        // stitches nothing, as Collider22 is now awaited; touching that next stitches the second
        // thread.
        lastColliderName = name;
        return;
    }
    const std::string_view second = SecondEndOf(lastColliderName);
    // Any other contact leaves a stitch under way alone.
    if (second.empty() || name != second) return;
    if (Transform* thread = end.transform().parent()) Stitch(thread->gameObject());
    // Forgotten once used, so the next stitch has to begin at a first end again.
    lastColliderName.clear();
}

void NeedleScript::Stitch(GameObject& thread) {
    // A thread already stitched shows its stitched picture.
    if (ChildAt(thread, 1).activeSelf()) return;
    NeedleControls& game = NeedleControls::needleControls.Require();
    // The wound's picture follows the number of stitches made, not which thread was sewn: the
    // count is still 0 at the first stitch and picks the first state. The bounds keep the index
    // inside the three states.
    if (game.threadsPatched >= 0 && game.threadsPatched < 3)
        ComponentOf<Animator>(game.woundAnimationHolder.Require())
            .Play(NeedleControls::WoundStates[game.threadsPatched], -1, 0);
    SoundManager::PlaySound(StitchSound);
    ComponentOf<Animator>(thread).Play(NeedleControls::StitchedState, -1, 0);
    game.threadsPatched += 1;
    if (game.threadsPatched == int(game.threads.size())) game.GameCompleted();
}

}  // namespace tt
