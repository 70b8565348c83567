// Cost of the scene runtime's frame loop: behaviours, routines, events, and whether a steady frame
// touches the heap.
#include "AllocCounter.h"
#include "platform/core/World.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

BR_DEFINE_ALLOC_COUNTER()

namespace {

using namespace br;
constexpr float kDelta = 1.0f / 60.0f;

struct Idle : Behaviour {
    BR_COMPONENT(Idle)
public:
    void OnUpdate() override {}
};

// Reports the wall time of the measured loop per item per frame, in nanoseconds.
class PerItemTimer {
public:
    explicit PerItemTimer(benchmark::State& state, const char* counter, double items)
        : state_(state), counter_(counter), items_(items), start_(std::chrono::steady_clock::now()) {}
    ~PerItemTimer() {
        const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start_).count();
        state_.counters[counter_] = ns / (items_ * static_cast<double>(state_.iterations()));
    }

private:
    benchmark::State& state_;
    const char* counter_;
    double items_;
    std::chrono::steady_clock::time_point start_;
};

void BM_FrameWithIdleBehaviours(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    World world;
    for (int i = 0; i < count; ++i) world.CreateObject("idle").AddComponent<Idle>();
    world.Step(kDelta); // first-frame hooks out of the way
    {
        PerItemTimer timer(state, "ns_per_behaviour", count);
        for (auto _ : state) world.Step(kDelta);
    }
}
BENCHMARK(BM_FrameWithIdleBehaviours)->Arg(1000)->Arg(10000);

Routine EveryFrame(long& resumes) {
    for (;;) {
        co_await NextFrame{};
        ++resumes;
    }
}

Routine EveryHalfSecond(long& resumes) {
    for (;;) {
        co_await WaitSeconds{0.5f};
        ++resumes;
    }
}

// Starts its routines on its first frame, as game behaviours do.
struct Ticker : Behaviour {
    BR_COMPONENT(Ticker)
public:
    int everyFrame = 1;
    bool halfSecond = false;
    long* resumes = nullptr;
    void OnStart() override {
        for (int i = 0; i < everyFrame; ++i) StartRoutine(EveryFrame(*resumes));
        if (halfSecond) StartRoutine(EveryHalfSecond(*resumes));
    }
};

// 10,000 routines on 10 owners, so that the owners' own frame steps stay out of the figure.
void BM_ResumeRoutinesEachFrame(benchmark::State& state) {
    const int routines = static_cast<int>(state.range(0));
    constexpr int kOwners = 10;
    long resumes = 0;
    World world;
    world.routines().Reserve(static_cast<std::size_t>(routines));
    for (int i = 0; i < kOwners; ++i) {
        auto* t = world.CreateObject("ticker").AddComponent<Ticker>();
        t->everyFrame = routines / kOwners;
        t->resumes = &resumes;
    }
    world.Step(kDelta);
    resumes = 0;
    {
        PerItemTimer timer(state, "ns_per_routine", routines);
        for (auto _ : state) world.Step(kDelta);
    }
    if (resumes != static_cast<long>(state.iterations()) * routines) state.SkipWithError("routines did not resume every frame");
}
BENCHMARK(BM_ResumeRoutinesEachFrame)->Arg(10000);

struct Listener : Behaviour {
    BR_COMPONENT(Listener)
public:
    int heard = 0;
    void Hear() { ++heard; }
};

void BM_RaiseEventToBehaviours(benchmark::State& state) {
    World world;
    Event<> event;
    std::vector<Listener*> listeners;
    for (int i = 0; i < state.range(0); ++i) {
        listeners.push_back(world.CreateObject("listener").AddComponent<Listener>());
        event.Subscribe(listeners.back(), &Listener::Hear);
    }
    for (auto _ : state) event.Raise();
    benchmark::DoNotOptimize(listeners.front()->heard);
}
BENCHMARK(BM_RaiseEventToBehaviours)->Arg(10);

// Arg 1: how many pointers each callback captures. Past two, std::function keeps the capture on
// the heap, but only when subscribing: a raise calls each callback in place (nothing is copied
// or erased until the outermost raise returns), so allocs_per_raise stays 0 for either capture.
void BM_RaiseEventToCallbacks(benchmark::State& state) {
    Event<> event;
    int heard = 0, a = 0, b = 0;
    for (int i = 0; i < state.range(0); ++i) {
        if (state.range(1) <= 1) event.Subscribe([&heard] { ++heard; });
        else event.Subscribe([&heard, &a, &b] { heard += 1 + (&a == &b); });
    }
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state) event.Raise();
    state.counters["allocs_per_raise"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations());
    benchmark::DoNotOptimize(heard);
}
BENCHMARK(BM_RaiseEventToCallbacks)->Args({10, 1})->Args({10, 3});

// Objects with a routine waiting for the next frame and one waiting for seconds: after warming up,
// a frame should not allocate at all.
void BM_SteadyFrameAllocations(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    long resumes = 0;
    const std::size_t atStart = bench::AllocationCount();
    World world;
    for (int i = 0; i < count; ++i) {
        auto* t = world.CreateObject("ticker").AddComponent<Ticker>();
        t->halfSecond = true;
        t->resumes = &resumes;
    }
    world.Step(kDelta); // starts the routines: their frames come from the heap
    // A zero below is only worth something if the counter sees allocations at all.
    if (bench::AllocationCount() - atStart < static_cast<std::size_t>(3 * count)) {
        state.SkipWithError("the allocation counter missed the set-up's allocations");
        return;
    }
    for (int i = 0; i < 120; ++i) world.Step(kDelta); // two seconds: every wait has come round
    resumes = 0;
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state) world.Step(kDelta);
    const std::size_t allocations = bench::AllocationCount() - before;
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["resumes_per_frame"] = static_cast<double>(resumes) / frames;
    state.counters["routines"] = static_cast<double>(world.routines().runningCount());
}
BENCHMARK(BM_SteadyFrameAllocations)->Arg(1000)->Iterations(3000);

} // namespace
