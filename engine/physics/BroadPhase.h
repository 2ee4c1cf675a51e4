#pragma once
#include <compare>
#include <cstddef>
#include <cstdint>
#include <glm/vec2.hpp>
#include <span>
#include <vector>

#include "engine/physics/Shape2D.h"

namespace tt {

// Two collider ids, the smaller first. Ordered by (a, b), which is the order every list of pairs is in.
struct IdPair {
    std::uint32_t a = 0;
    std::uint32_t b = 0;

    static IdPair Of(std::uint32_t x, std::uint32_t y) { return x < y ? IdPair{x, y} : IdPair{y, x}; }
    friend auto operator<=>(const IdPair&, const IdPair&) = default;
};

// Sort-and-sweep over world bounds. Entries stay sorted between steps, so a step where things moved a
// little costs an almost-free insertion sort plus a sweep. Buffers are kept, so steady state
// allocates nothing.
//
// The sweep runs along y because screens are portrait and levels grow upward: an entry is tested
// against the others in its stretch of y, which span one screen's width, so cost grows linearly
// with the number of entries. A scene that also grows sideways pays for its width as well.
//
// Ids are small integers chosen by the caller (slot indices, say): storage grows with the largest id.
class BroadPhase {
  public:
    // Inserts the id, or gives it new bounds. Bounds must be finite (Shape2D bounds always are).
    // Two static entries are never paired (spots waiting for a tool, say, which only a moving thing
    // can touch).
    void Set(std::uint32_t id, const Aabb2D& bounds, bool isStatic = false);
    // Forgets the id; unknown ids are ignored.
    void Remove(std::uint32_t id);
    bool Contains(std::uint32_t id) const { return id < slots.size() && slots[id] != kNone; }
    std::size_t Size() const { return entries.size() - removedCount; }
    void Clear();

    // Every pair of ids whose bounds overlap (touching included) and of which at most one is static,
    // each once, sorted by (a, b).
    // Valid until the next call to FindPairs or Clear.
    std::span<const IdPair> FindPairs();

    // Appends to `ids` every id whose bounds contain the point, in increasing id order.
    void QueryPoint(glm::vec2 point, std::vector<std::uint32_t>& ids) const;

  private:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    // Bounds are kept inline so the sweep reads one array front to back.
    struct Entry {
        float minY, maxY, minX, maxX;
        std::uint32_t id;  // kNone once removed, until FindPairs drops it
        bool moving;       // false for a static entry
    };
    static bool Before(const Entry& l, const Entry& r) {
        return l.minY < r.minY || (l.minY == r.minY && l.id < r.id);
    }
    void Sort();
    void SortFound(std::size_t count);

    std::vector<Entry> entries;             // sorted by (minY, id) as of the last FindPairs, then appended to
    std::vector<std::uint32_t> slots;       // id -> index into entries, kNone when absent
    std::vector<std::uint32_t> nextMoving;  // per index into entries, the first moving entry from there
    std::vector<IdPair> found;              // sweep output, in position order
    std::vector<std::uint32_t> starts;      // per first id, where its run of pairs begins
    std::vector<IdPair> pairs;
    std::size_t appendedCount = 0;
    std::size_t removedCount = 0;
};

}  // namespace tt
