#include "engine/physics/BroadPhase.h"

#include <algorithm>

namespace tt {

void BroadPhase::Set(std::uint32_t id, const Aabb2D& bounds, bool isStatic) {
    if (id >= slots.size()) slots.resize(std::size_t(id) + 1, kNone);
    Entry e{bounds.min.y, bounds.max.y, bounds.min.x, bounds.max.x, id, !isStatic};
    if (slots[id] == kNone) {
        slots[id] = std::uint32_t(entries.size());
        entries.push_back(e);
        ++appendedCount;
    } else {
        entries[slots[id]] = e;
    }
}

void BroadPhase::Remove(std::uint32_t id) {
    if (!Contains(id)) return;
    entries[slots[id]].id = kNone;
    slots[id] = kNone;
    ++removedCount;
}

void BroadPhase::Clear() {
    entries.clear();
    std::fill(slots.begin(), slots.end(), kNone);
    pairs.clear();
    appendedCount = removedCount = 0;
}

void BroadPhase::Sort() {
    if (removedCount > 0) {
        std::erase_if(entries, [](const Entry& e) { return e.id == kNone; });
        removedCount = 0;
    }
    // Small moves keep the order almost right, where insertion sort is linear. A batch of new entries
    // (a scene being built) would make it quadratic, so those get a full sort.
    std::size_t n = entries.size();
    if (appendedCount > 32 && appendedCount * 8 > n) {
        std::sort(entries.begin(), entries.end(), Before);
    } else {
        for (std::size_t i = 1; i < n; ++i) {
            Entry e = entries[i];
            std::size_t j = i;
            for (; j > 0 && Before(e, entries[j - 1]); --j) entries[j] = entries[j - 1];
            entries[j] = e;
        }
    }
    appendedCount = 0;
    for (std::size_t i = 0; i < n; ++i) slots[entries[i].id] = std::uint32_t(i);
}

std::span<const IdPair> BroadPhase::FindPairs() {
    Sort();
    const Entry* e = entries.data();
    std::size_t n = entries.size();
    if (found.size() < 64) found.resize(64);
    IdPair* out = found.data();
    std::size_t capacity = found.size();
    std::size_t count = 0;
    nextMoving.resize(n + 1);
    nextMoving[n] = std::uint32_t(n);
    for (std::size_t i = n; i-- > 0;) nextMoving[i] = e[i].moving ? std::uint32_t(i) : nextMoving[i + 1];
    // This loop is most of the step and the x test is a coin toss for the branch predictor, so each
    // candidate is written unconditionally and kept on overlap; ids are put in order only for the
    // pairs kept. A static entry meets only the moving ones, skipping from one to the next (a row of
    // spots side by side would otherwise meet each other in every step).
    for (std::size_t i = 0; i < n; ++i) {
        const Entry& a = e[i];
        const bool skips = !a.moving;
        for (std::size_t j = skips ? nextMoving[i + 1] : i + 1; j < n && e[j].minY <= a.maxY;
             j = skips ? nextMoving[j + 1] : j + 1) {
            const Entry& b = e[j];
            if (count == capacity) {
                found.resize(capacity * 2);
                out = found.data();
                capacity = found.size();
            }
            out[count] = {a.id, b.id};
            count += (b.minX <= a.maxX) & (a.minX <= b.maxX);
        }
    }
    SortFound(count);
    return pairs;
}

// Pairs come out of the sweep in position order. Ids are small, so a counting pass on the first id
// and a sort of each (short) run on the second is cheaper than sorting the whole list.
void BroadPhase::SortFound(std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) found[k] = IdPair::Of(found[k].a, found[k].b);
    starts.assign(slots.size() + 1, 0);
    for (std::size_t k = 0; k < count; ++k) ++starts[found[k].a + 1];
    for (std::size_t a = 1; a < starts.size(); ++a) starts[a] += starts[a - 1];
    pairs.resize(count);
    for (std::size_t k = 0; k < count; ++k) pairs[starts[found[k].a]++] = found[k];
    // Each start has moved to the end of its run, which is where the next run begins.
    std::uint32_t begin = 0;
    for (std::size_t a = 0; a + 1 < starts.size(); ++a) {
        std::uint32_t end = starts[a];
        if (end - begin > 1) std::sort(pairs.begin() + begin, pairs.begin() + end);
        begin = end;
    }
}

void BroadPhase::QueryPoint(glm::vec2 point, std::vector<std::uint32_t>& ids) const {
    std::size_t first = ids.size();
    for (const Entry& e : entries) {
        if (e.id != kNone && e.minX <= point.x && point.x <= e.maxX && e.minY <= point.y &&
            point.y <= e.maxY) {
            ids.push_back(e.id);
        }
    }
    std::sort(ids.begin() + std::ptrdiff_t(first), ids.end());
}

}  // namespace tt
