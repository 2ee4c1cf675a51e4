#pragma once
#include <cstddef>
#include <span>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace tt {

class GameObject;
class LevelManager;
class Random;
class Runtime;

// The steps the level's tools share: which spots a tool works, and locking the other tools while it
// works.
namespace tools {

// The running level's controller; MissingReference when there is none.
LevelManager& RunningLevel();

// Draws which of `candidates` spots a tool works in this treatment: `countMin` of them when both
// bounds agree, otherwise a random count from `countMin` up to `countMax` - 1 (the maximum itself is
// never drawn); then each spot among the candidates still left. Returns the index each draw took in
// the candidates as they stood then, so that replaying the draws on a parallel list with TakeDrawn
// takes the same places in the same order.
std::vector<int> DrawSpots(Random& random, int countMin, int countMax, std::size_t candidates);

// Moves the drawn entries of `candidates` to the end of `chosen`, in the order drawn.
template <class T>
void TakeDrawn(std::vector<T>& candidates, std::vector<T>& chosen, std::span<const int> draws) {
    for (int k : draws) {
        chosen.push_back(candidates.at(std::size_t(k)));
        candidates.erase(candidates.begin() + k);
    }
}

// Destroys every object still there in `objects`.
void DestroyAll(Runtime& runtime, std::span<const Ref<GameObject>> objects);

// Locks (or unlocks) a group of the level: the children of `items`, the level's outer items and the
// children of `sideTools` (either holder may be absent). Unlocked items and outer items glide home;
// side tools stay where they are.
void SetGroupMovement(const GameObject* items, const GameObject* sideTools, bool enabled);
// The lock after `seconds` (0: in the next frame), as a routine the tool runs.
Routine LockGroupAfter(Ref<GameObject> items, Ref<GameObject> sideTools, float seconds);

// The group of a tool at work: the tool and its siblings, the outer items and, with side tools, the
// level's side tools.
void SetToolsMovement(const GameObject& tool, bool enabled, bool withSideTools);
Routine LockToolsAfter(Ref<GameObject> tool, float seconds, bool withSideTools);

}  // namespace tools
}  // namespace tt
