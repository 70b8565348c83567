#pragma once
// Delayed named calls: a member function called after a delay of game time, cancellable by name.
//
//   Invoke<&Arena::EndArena>("EndArena", 2.0f);   // from inside a behaviour
//   CancelInvoke("EndArena");
#include "platform/core/Object.h"

#include <string>
#include <vector>

namespace br {

struct Time;

class DelayedCalls {
public:
    explicit DelayedCalls(const Time& time) : time_(time) {}

    using Thunk = void (*)(Object*);
    void Schedule(Object& owner, std::string name, float delay, Thunk thunk);
    /// Cancels every pending call of this name on this owner (all names when name is empty).
    void Cancel(const Object& owner, const std::string& name);
    bool IsPending(const Object& owner, const std::string& name) const;
    /// Calls everything due, earliest first, ties in scheduling order. Calls scheduled meanwhile
    /// wait at least until the next frame.
    void Step();
    std::size_t pendingCount() const { return calls_.size(); }

private:
    struct Call {
        ObjectId owner;
        std::string name;
        double due;
        std::uint64_t sequence;
        std::uint64_t scheduledFrame;
        Thunk thunk;
    };
    const Time& time_;
    std::vector<Call> calls_;
    std::uint64_t sequence_ = 0;
};

} // namespace br
