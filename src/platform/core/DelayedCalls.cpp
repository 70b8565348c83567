/*
 * Keeps pending calls in an unsorted list, each holding its owner's id rather than a pointer, and
 * has Step search that list afresh for the earliest due call after every call it makes.
 */
#include "platform/core/DelayedCalls.h"

#include "platform/core/Time.h"

#include <algorithm>

namespace br {

void DelayedCalls::Schedule(Object& owner, std::string name, float delay, Thunk thunk) {
    calls_.push_back(Call{owner.id(), std::move(name), time_.time + delay, ++sequence_, time_.frameCount, thunk});
}

void DelayedCalls::Cancel(const Object& owner, const std::string& name) {
    std::erase_if(calls_, [&](const Call& c) { return c.owner == owner.id() && (name.empty() || c.name == name); });
}

bool DelayedCalls::IsPending(const Object& owner, const std::string& name) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const Call& c) { return c.owner == owner.id() && (name.empty() || c.name == name); });
}

void DelayedCalls::Step() {
    // One due call at a time, so that a call which cancels another due in the same frame wins.
    const std::uint64_t frame = time_.frameCount;
    for (;;) {
        auto next = calls_.end();
        for (auto it = calls_.begin(); it != calls_.end(); ++it) {
            // A zero-delay call scheduled in frame 7 first qualifies in frame 8, so a call that
            // reschedules itself cannot keep this loop running.
            if (it->scheduledFrame >= frame || it->due > time_.time) continue;
            if (next == calls_.end() || it->due < next->due || (it->due == next->due && it->sequence < next->sequence))
                next = it;
        }
        if (next == calls_.end()) return;
        // Copied out before the erase, which invalidates the iterator; the thunk may then schedule
        // or cancel calls freely.
        const ObjectId owner = next->owner;
        const Thunk thunk = next->thunk;
        calls_.erase(next);
        if (Object* o = Object::Resolve(owner)) thunk(o);
    }
}

} // namespace br
