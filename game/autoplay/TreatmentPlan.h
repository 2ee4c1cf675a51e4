#pragma once
#include <cstddef>
#include <vector>

namespace tt::autoplay {

// What decides when an item of a phase can be played.
struct ItemFacts {
    // Finishes only after other tools are done (the dressing tool): it goes last.
    bool finishGate = false;
    // Has no spots of its own and works the rotten teeth once the pliers have pulled them.
    bool rottenToothTool = false;
    // Its spots include the rotten teeth (the pliers).
    bool worksRottenTeeth = false;
    // Items of the same list that must be done before this one (its predecessor, the tools a
    // finish gate waits for).
    std::vector<std::size_t> after;
};

// The order to play a phase's items in: the given order, except that an item comes after its
// predecessors, the rotten-tooth tool after the pliers, and finish-gated items after all others.
// A circle of demands keeps the remaining items in their given order.
std::vector<std::size_t> PlayOrder(const std::vector<ItemFacts>& items);

// The phase whose layout stands nearest to an item at local x, for `phases` phases laid out
// `distance` apart from 0.
int NearestPhase(float localX, int distance, int phases);

}  // namespace tt::autoplay
