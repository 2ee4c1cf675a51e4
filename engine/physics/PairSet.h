#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/physics/BroadPhase.h"

namespace tt {

// Which pairs are in contact from one physics step to the next, told as begin / continue / end.
// Every list is sorted by (a, b); buffers are kept, so steady state allocates nothing.
class PairSet {
  public:
    // Takes this step's pairs in contact, sorted by (a, b) without repeats (a filtered
    // BroadPhase::FindPairs keeps that order), and works out what began and ended.
    void Update(std::span<const IdPair> current);

    // Reports of the last Update; they stay put until the next Update, whatever RemoveId does.
    std::span<const IdPair> Began() const { return began; }
    // Every pair in contact on the last step, the ones that began included.
    std::span<const IdPair> Continued() const { return continued; }
    std::span<const IdPair> Ended() const { return ended; }

    // Ends at once every contact of an id whose collider went away and returns those pairs (valid
    // until the next call to RemoveId). They are not reported again by Update, so the id may be
    // given to another collider right after.
    std::span<const IdPair> RemoveId(std::uint32_t id);

    bool InContact(IdPair pair) const;
    void Clear();

  private:
    std::vector<IdPair> contacts;  // the state between steps
    std::vector<IdPair> began;
    std::vector<IdPair> continued;
    std::vector<IdPair> ended;
    std::vector<IdPair> removed;
};

}  // namespace tt
