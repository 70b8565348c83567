#pragma once
// Timed routines: C++20 coroutines owned by a behaviour.
//
//   Routine Blink(Target& t) {
//       co_await WaitSeconds{0.1f};
//       t.flash = false;
//       co_await NextFrame{};
//   }
//   blinkRoutine = StartRoutine(Blink(target));
//
// A routine runs inside StartRoutine up to its first wait, then resumes in the frame's routine
// phase when its wait is over. It ends when it returns, when it is stopped through its handle, or
// when its owner is deactivated or destroyed.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <type_traits>
#include <utility>

namespace br {

class RoutineScheduler;

namespace detail {
void* AllocateRoutineFrame(std::size_t size);
void FreeRoutineFrame(void* frame, std::size_t size) noexcept;
} // namespace detail

enum class WaitKind : std::uint8_t { None, NextFrame, GameTime, RealTime, Condition };

class Routine {
public:
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        std::uint32_t slot = 0;

        // Routine frames come from a free list kept per size class: hit flashes and sweeps start
        // routines all through a fight, and the heap must not see every one of them.
        static void* operator new(std::size_t size) { return detail::AllocateRoutineFrame(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { detail::FreeRoutineFrame(frame, size); }

        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        // Routines run inside frame steps; nothing may be thrown across them.
        void unhandled_exception() noexcept { std::terminate(); }
    };

    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&&) = delete;
    ~Routine() { if (handle_) handle_.destroy(); }

    /// Hands the coroutine frame over to a scheduler.
    std::coroutine_handle<promise_type> Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    std::coroutine_handle<promise_type> handle_;
};

/// Names a running routine. Empty when default-constructed; reads as not running once the routine
/// has ended, however it ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool running() const;
    explicit operator bool() const { return running(); }
    /// Stops the routine; a routine that stops itself runs on to its next wait, then ends.
    void Stop();

private:
    friend class RoutineScheduler;
    RoutineHandle(RoutineScheduler* s, std::uint32_t slot, std::uint32_t gen) : scheduler_(s), slot_(slot), generation_(gen) {}
    RoutineScheduler* scheduler_ = nullptr;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

namespace detail {
// Tells the scheduler what the current routine waits for. Called from await_suspend.
void SetWait(std::coroutine_handle<Routine::promise_type> h, WaitKind kind, double seconds,
             bool (*condition)(const void*), const void* context);
} // namespace detail

/// Resume on the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
        detail::SetWait(h, WaitKind::NextFrame, 0.0, nullptr, nullptr);
    }
    void await_resume() const noexcept {}
};

/// Resume once this many seconds of game (scaled) time have passed. Zero or less still waits for
/// the next frame.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
        detail::SetWait(h, WaitKind::GameTime, seconds, nullptr, nullptr);
    }
    void await_resume() const noexcept {}
};

/// Resume once this many seconds of unscaled time have passed (runs while the game is paused).
struct WaitSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
        detail::SetWait(h, WaitKind::RealTime, seconds, nullptr, nullptr);
    }
    void await_resume() const noexcept {}
};

/// Resume on the first routine phase in which the predicate holds (checked once per frame, starting
/// with the next frame). The predicate lives in the coroutine frame: no allocation.
template <class Pred>
struct WaitUntil {
    Pred pred;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
        detail::SetWait(h, WaitKind::Condition, 0.0, &Check, this);
    }
    void await_resume() const noexcept {}

private:
    static bool Check(const void* self) { return static_cast<const WaitUntil*>(self)->pred(); }
};
template <class Pred> WaitUntil(Pred) -> WaitUntil<Pred>;

} // namespace br
