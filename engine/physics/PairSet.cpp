#include "engine/physics/PairSet.h"

#include <algorithm>
#include <cassert>

namespace tt {

namespace {

// assign() would grow to the exact size, reallocating at every new peak; grow geometrically instead.
void Assign(std::vector<IdPair>& to, std::span<const IdPair> from) {
    if (from.size() > to.capacity()) to.reserve(std::max(from.size(), 2 * to.capacity()));
    to.assign(from.begin(), from.end());
}

}  // namespace

void PairSet::Update(std::span<const IdPair> current) {
    assert(std::adjacent_find(current.begin(), current.end(),
                              [](const IdPair& l, const IdPair& r) { return !(l < r); }) == current.end());
    began.clear();
    ended.clear();
    // One merge of two sorted lists: only in the new one began, only in the old one ended.
    auto old = contacts.begin();
    auto now = current.begin();
    while (old != contacts.end() || now != current.end()) {
        if (now == current.end() || (old != contacts.end() && *old < *now)) {
            ended.push_back(*old++);
        } else if (old == contacts.end() || *now < *old) {
            began.push_back(*now++);
        } else {
            ++old;
            ++now;
        }
    }
    Assign(continued, current);
    Assign(contacts, current);
}

std::span<const IdPair> PairSet::RemoveId(std::uint32_t id) {
    removed.clear();
    std::erase_if(contacts, [&](const IdPair& p) {
        bool hit = p.a == id || p.b == id;
        if (hit) removed.push_back(p);
        return hit;
    });
    return removed;
}

bool PairSet::InContact(IdPair pair) const {
    return std::binary_search(contacts.begin(), contacts.end(), pair);
}

void PairSet::Clear() {
    contacts.clear();
    began.clear();
    continued.clear();
    ended.clear();
    removed.clear();
}

}  // namespace tt
