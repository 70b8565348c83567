#include "platform/core/Object.h"

namespace br {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

// Main-thread only, like everything the runtime does.
struct SlotTable {
    std::vector<Slot> slots{Slot{}}; // slot 0 stays empty forever
    std::vector<std::uint32_t> free;
    std::size_t live = 0;

    ObjectId Acquire(Object* o) {
        std::uint32_t index;
        if (!free.empty()) {
            index = free.back();
            free.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots.size());
            slots.push_back(Slot{});
        }
        slots[index].object = o;
        ++live;
        return ObjectId{index, slots[index].generation};
    }

    void Release(ObjectId id) {
        Slot& s = slots[id.index];
        s.object = nullptr;
        ++s.generation;
        if (s.generation == 0) s.generation = 1; // wrap: 0 would match default ids
        free.push_back(id.index);
        --live;
    }
};

SlotTable& Table() {
    // Process-wide: an object knows no world when its id is taken (assets belong to none, and
    // components are made before they are added), and Refs lead across worlds (a scene's object to
    // a pool recipe, the recipe to the template it copies), so ids are unique across every world.
    static SlotTable table;
    return table;
}

} // namespace

Object::Object() : id_(Table().Acquire(this)) {}
Object::Object(const Object&) : id_(Table().Acquire(this)) {}
Object::~Object() { Table().Release(id_); }

Object* Object::Resolve(ObjectId id) {
    if (id.index == 0) return nullptr;
    auto& t = Table();
    if (id.index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[id.index];
    return s.generation == id.generation ? s.object : nullptr;
}

std::size_t Object::LiveCount() { return Table().live; }

} // namespace br
