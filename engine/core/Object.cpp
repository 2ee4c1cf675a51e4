/*
 * Gives each object an identity that can be checked after the object is gone. Construction takes a
 * slot in one shared table and destruction returns it for reuse; an id pairs the slot index with
 * the generation it had then, so an old id doesn't resolve to the slot's next occupant. The table
 * has no locking.
 */
#include "engine/core/Object.h"

#include <vector>

namespace tt {

namespace {
struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
    std::string lastName;  // of the occupant that left most recently
};

struct HandleTable {
    std::vector<Slot> slots = std::vector<Slot>(1);  // slot 0 stays empty
    std::vector<std::uint32_t> freeSlots;

    ObjectId Acquire(Object* object) {
        std::uint32_t index;
        if (!freeSlots.empty()) {
            index = freeSlots.back();
            freeSlots.pop_back();
        } else {
            index = std::uint32_t(slots.size());
            slots.emplace_back();
        }
        slots[index].object = object;
        return {index, slots[index].generation};
    }

    void Release(ObjectId id, const std::string& name) {
        Slot& s = slots[id.index];
        s.object = nullptr;
        s.lastName = name;
        // If slot 3 is released at generation 1 it moves to 2, so id {3, 1} no longer resolves.
        ++s.generation;
        freeSlots.push_back(id.index);
    }
};

HandleTable& Table() {
    static HandleTable table;
    return table;
}
}  // namespace

Object::Object() : id_(Table().Acquire(this)) {}

Object::Object(const Object& other) : name_(other.name_), id_(Table().Acquire(this)) {}

// The id stays as it is, because the table slot points at this object.
Object& Object::operator=(const Object& other) {
    name_ = other.name_;
    return *this;
}

Object::~Object() {
    Table().Release(id_, name_);
}

Object* Object::Resolve(ObjectId id) {
    auto& t = Table();
    if (id.index == 0 || id.index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[id.index];
    return s.generation == id.generation ? s.object : nullptr;
}

std::string_view Object::LastKnownName(ObjectId id) {
    auto& t = Table();
    if (id.index == 0 || id.index >= t.slots.size()) return {};
    const Slot& s = t.slots[id.index];
    // The name is known only until the slot's next occupant leaves too, as that overwrites it and
    // raises the generation again.
    return s.generation == id.generation + 1 ? std::string_view(s.lastName) : std::string_view();
}

}  // namespace tt
