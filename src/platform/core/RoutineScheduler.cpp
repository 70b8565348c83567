/*
 * Keeps running coroutines in reusable slots and resumes those whose wait has ended, once per
 * Step. Start puts a routine in a slot and runs it straight away; SetWait records in that slot
 * what it waits for, and Due checks this on later steps. A slot number is paired with a generation
 * that Finish raises, so handles and order_ entries left from an earlier routine no longer match.
 * Resume and Finish run routine code that can call back in here, which governs the order of their
 * steps.
 */
#include "platform/core/RoutineScheduler.h"

#include "platform/core/Component.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <cassert>

namespace br {

namespace detail {
void SetWait(std::coroutine_handle<Routine::promise_type> h, WaitKind kind, double seconds,
             bool (*condition)(const void*), const void* context) {
    auto& p = h.promise();
    RoutineScheduler::Slot& s = p.scheduler->slots_[p.slot];
    const Time& t = p.scheduler->time_;
    s.wait = kind;
    s.condition = condition;
    s.context = context;
    // Going to sleep in frame 10 gives readyFrame 11, so even a wait of 0 seconds or a condition
    // that already holds lasts until the next frame.
    s.readyFrame = t.frameCount + 1;
    if (kind == WaitKind::GameTime) s.wakeAt = t.time + seconds;
    else if (kind == WaitKind::RealTime) s.wakeAt = t.unscaledTime + seconds;
}
} // namespace detail

bool RoutineHandle::running() const { return scheduler_ && scheduler_->IsRunning(slot_, generation_); }
void RoutineHandle::Stop() {
    if (scheduler_) scheduler_->Stop(slot_, generation_);
}

RoutineScheduler::RoutineScheduler(const Time& time) : time_(time) {}

RoutineScheduler::~RoutineScheduler() {
    for (Slot& s : slots_)
        if (s.handle) s.handle.destroy();
}

void RoutineScheduler::Reserve(std::size_t n) {
    slots_.reserve(n + 1);
    free_.reserve(n);
    order_.reserve(n);
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    auto h = routine.Release();
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back(Slot{});
    }
    Slot& s = slots_[index];
    s.handle = h;
    s.owner = &owner;
    s.wait = WaitKind::None;
    s.stopRequested = false;
    h.promise().scheduler = this;
    h.promise().slot = index;
    owner.hasRoutines_ = true;
    ++running_;
    // Copied before Resume: a routine that finishes in its first run raises the slot's generation,
    // and the returned handle must then read as not running. The slot reference may also dangle
    // once the routine has started others.
    const std::uint32_t gen = s.generation;
    order_.push_back({index, gen});
    Resume(index);
    return RoutineHandle(this, index, gen);
}

bool RoutineScheduler::IsRunning(std::uint32_t slot, std::uint32_t generation) const {
    return slot < slots_.size() && slots_[slot].generation == generation && slots_[slot].handle &&
           !slots_[slot].stopRequested;
}

void RoutineScheduler::Stop(std::uint32_t slot, std::uint32_t generation) {
    if (!IsRunning(slot, generation)) return;
    Slot& s = slots_[slot];
    if (s.executing) s.stopRequested = true; // it ends at its next wait
    else Finish(slot);
}

void RoutineScheduler::StopAllOf(const Component& owner) {
    if (!owner.hasRoutines_) return;
    // Index walk: a stopped routine's locals may start new routines while we go.
    for (std::size_t i = 0; i < order_.size(); ++i) {
        const Entry e = order_[i];
        const Slot& s = slots_[e.slot];
        if (s.generation == e.generation && s.owner == &owner) Stop(e.slot, e.generation);
    }
}

bool RoutineScheduler::Due(const Slot& s) const {
    if (!s.handle || s.executing || s.stopRequested || time_.frameCount < s.readyFrame) return false;
    switch (s.wait) {
    case WaitKind::NextFrame: return true;
    case WaitKind::GameTime: return time_.time >= s.wakeAt;
    case WaitKind::RealTime: return time_.unscaledTime >= s.wakeAt;
    case WaitKind::Condition: return s.condition(s.context);
    case WaitKind::None: return false;
    }
    return false;
}

void RoutineScheduler::Resume(std::uint32_t index) {
    // The slot vector may grow while the routine runs (it can start others): no reference held.
    slots_[index].executing = true;
    auto h = slots_[index].handle;
    h.resume();
    slots_[index].executing = false;
    // Stop cannot destroy a frame that is executing, so it only sets the flag; the frame is
    // released here, once the routine has suspended.
    if (h.done() || slots_[index].stopRequested) Finish(index);
}

void RoutineScheduler::Finish(std::uint32_t index) {
    Slot& s = slots_[index];
    auto h = s.handle;
    s.handle = {};
    s.owner = nullptr;
    s.wait = WaitKind::None;
    s.stopRequested = false;
    // Makes old handles and order entries stale. A wrap from 4294967295 to 0 goes on to 1, so 0 is
    // never a live generation.
    if (++s.generation == 0) s.generation = 1;
    free_.push_back(index);
    --running_;
    h.destroy(); // after the slot is released: destructors of locals may start or stop routines
}

void RoutineScheduler::Step() {
    // Routines started during this step sleep until the next frame, so a plain index walk over the
    // entries present at the start is enough; stale entries are swept afterwards.
    const std::size_t count = order_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Entry e = order_[i];
        // A routine earlier in this walk may have stopped this one and started another in its
        // slot; the generation check keeps the new occupant from being resumed through the old
        // entry.
        if (slots_[e.slot].generation == e.generation && Due(slots_[e.slot])) Resume(e.slot);
    }
    std::erase_if(order_, [this](const Entry& e) {
        return slots_[e.slot].generation != e.generation || !slots_[e.slot].handle;
    });
}

} // namespace br
