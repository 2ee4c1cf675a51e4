/*
 * Works out the order of a phase's items by repeated selection over a list of demands, and maps a
 * position to a phase index. Both functions depend on their arguments alone.
 */
#include "game/autoplay/TreatmentPlan.h"

#include <algorithm>
#include <cmath>

namespace tt::autoplay {

std::vector<std::size_t> PlayOrder(const std::vector<ItemFacts>& items) {
    const std::size_t n = items.size();
    // Every demand as "a before b".
    std::vector<std::vector<std::size_t>> before(n);
    for (std::size_t b = 0; b < n; ++b) {
        // Indexes out of range and an item naming itself are dropped.
        for (std::size_t a : items[b].after)
            if (a < n && a != b) before[b].push_back(a);
        for (std::size_t a = 0; a < n; ++a) {
            if (a == b) continue;
            if (items[b].rottenToothTool && items[a].worksRottenTeeth) before[b].push_back(a);
            if (items[b].finishGate && !items[a].finishGate) before[b].push_back(a);
        }
    }
    std::vector<std::size_t> order;
    std::vector<bool> placed(n, false);
    while (order.size() < n) {
        bool progress = false;
        // Each pass starts again at index 0 and places one item, so the lowest ready index wins.
        // With three items where 0 comes after 2, the order is 1, 2, 0.
        for (std::size_t b = 0; b < n && !progress; ++b) {
            if (placed[b]) continue;
            const bool ready =
                std::all_of(before[b].begin(), before[b].end(), [&](std::size_t a) { return placed[a]; });
            if (!ready) continue;
            placed[b] = true;
            order.push_back(b);
            progress = true;
        }
        if (progress) continue;
        // A circle: the first item left goes next, as given.
        for (std::size_t b = 0; b < n; ++b)
            if (!placed[b]) {
                placed[b] = true;
                order.push_back(b);
                break;
            }
    }
    return order;
}

int NearestPhase(float localX, int distance, int phases) {
    if (phases <= 1 || distance == 0) return 0;
    const int nearest = int(std::lround(double(localX) / double(distance)));
    return std::clamp(nearest, 0, phases - 1);
}

}  // namespace tt::autoplay
