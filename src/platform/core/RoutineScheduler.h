#pragma once
// Owns the frames of running routines and resumes them when their waits are over.
#include "platform/core/Routine.h"

#include <vector>

namespace br {

class Component;
struct Time;

class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Runs the routine up to its first wait and keeps it if it did not finish.
    RoutineHandle Start(Component& owner, Routine routine);
    bool IsRunning(std::uint32_t slot, std::uint32_t generation) const;
    void Stop(std::uint32_t slot, std::uint32_t generation);
    void StopAllOf(const Component& owner);
    /// Resumes every routine whose wait is over, in the order they were started.
    void Step();
    /// Reserves room so that steady-state starting and stopping does not allocate bookkeeping.
    void Reserve(std::size_t routines);

    std::size_t runningCount() const { return running_; }

private:
    friend void detail::SetWait(std::coroutine_handle<Routine::promise_type>, WaitKind, double,
                                bool (*)(const void*), const void*);
    struct Slot {
        std::coroutine_handle<Routine::promise_type> handle;
        const Component* owner = nullptr;
        std::uint32_t generation = 1;
        WaitKind wait = WaitKind::None;
        double wakeAt = 0.0;
        std::uint64_t readyFrame = 0; ///< never resumed in the frame that put it to sleep
        bool (*condition)(const void*) = nullptr;
        const void* context = nullptr;
        bool executing = false;
        bool stopRequested = false;
    };

    bool Due(const Slot& s) const;
    void Resume(std::uint32_t slot);
    void Finish(std::uint32_t slot);

    const Time& time_;
    std::vector<Slot> slots_{Slot{}}; // slot 0 unused so a default handle never names a routine
    std::vector<std::uint32_t> free_;
    struct Entry { std::uint32_t slot, generation; };
    std::vector<Entry> order_; ///< routines in start order (resumption order); stale ones swept
    std::size_t running_ = 0;
};

} // namespace br
