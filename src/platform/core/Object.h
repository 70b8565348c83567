#pragma once
// Identity of everything a Ref can point at: scene objects and their components.
//
// Every Object owns a slot in one process-wide table. Destroying the object bumps the slot's
// generation, so any Ref still holding the old (index, generation) pair reads as empty from then
// on. Slots are reused; generations make reuse safe.
#include <cstdint>
#include <vector>

namespace br {

struct ObjectId {
    std::uint32_t index = 0;       ///< 0 is never a live slot: a default id is "none".
    std::uint32_t generation = 0;
    friend bool operator==(ObjectId, ObjectId) = default;
};

class Object {
public:
    Object();
    // A copy is a new object with a new identity (templates are copied by Instantiate).
    Object(const Object&);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    ObjectId id() const { return id_; }

    /// The live object with this id, or null when it has been destroyed.
    static Object* Resolve(ObjectId id);
    /// Number of live objects in the process (for leak checks in tests).
    static std::size_t LiveCount();

private:
    ObjectId id_;
};

} // namespace br
