// Tween manager cost: a full load of running tweens, and a steady churn of short ones.
#include "AllocCounter.h"
#include "platform/core/World.h"
#include "platform/tween/TweenManager.h"

#include <benchmark/benchmark.h>

#include <vector>

BR_DEFINE_ALLOC_COUNTER()

namespace {

using namespace br;

class Fader : public Behaviour {
    BR_COMPONENT(Fader)
public:
    float alpha = 1.0f;
};

constexpr float kDt = 1.0f / 60.0f;

// Every kind of target the game uses, looping for ever so that the load stays constant.
void StartLoad(TweenManager& tweens, std::vector<GameObject*>& objects, int count) {
    for (int i = 0; i < count; ++i) {
        GameObject& g = *objects[static_cast<std::size_t>(i)];
        Tween t;
        switch (i % 5) {
        case 0: t = tweens.LocalMove(g, {1, 2, 3}, 0.75f).SetEase(Ease::InCubic); break;
        case 1: t = tweens.LocalMoveY(g, 0.55f, 0.5f); break;
        case 2: t = tweens.Scale(g, 1.25f, 0.25f).SetEase(Ease::OutBounce); break;
        case 3: t = tweens.LocalRotate(g, {0, 0, 3}, 3.0f).SetEase(Ease::InOutCubic); break;
        default: t = tweens.Float(*g.GetComponent<Fader>(), &Fader::alpha, 0.0f, 2.0f); break;
        }
        t.SetLoops(kInfiniteLoops, LoopType::Yoyo);
    }
}

void BM_ConcurrentTweens(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    World world;
    TweenManager& tweens = world.AddService<TweenManager>(world, 1000, 500);
    std::vector<GameObject*> objects;
    for (int i = 0; i < count; ++i) {
        objects.push_back(&world.CreateObject("o"));
        objects.back()->AddComponent<Fader>();
    }
    StartLoad(tweens, objects, count);
    world.Step(kDt); // sets the frame delta the tween phase reads, and starts every tween

    const std::size_t allocsBefore = bench::AllocationCount();
    for (auto _ : state) tweens.Step(FramePhase::Tweens);
    const std::size_t allocs = bench::AllocationCount() - allocsBefore;

    const auto frames = static_cast<double>(state.iterations());
    // Seconds per tween per frame (printed with an SI prefix: "45n" is 45 ns).
    state.counters["time_per_tween"] =
        benchmark::Counter(frames * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / frames;
    state.counters["growths"] = static_cast<double>(tweens.stats().growths);
}
BENCHMARK(BM_ConcurrentTweens)->Arg(100)->Arg(1000);

// Pickups, pops and panels: every frame starts short tweens and a sequence while earlier ones
// finish, at about 600 live tweens.
void BM_TweenChurn(benchmark::State& state) {
    World world;
    TweenManager& tweens = world.AddService<TweenManager>(world, 1000, 500);
    std::vector<GameObject*> objects;
    for (int i = 0; i < 64; ++i) {
        objects.push_back(&world.CreateObject("o"));
        objects.back()->AddComponent<Fader>();
    }
    int completions = 0;
    std::size_t next = 0;
    auto frame = [&] {
        for (int i = 0; i < 20; ++i) {
            GameObject& g = *objects[next++ % objects.size()];
            tweens.Jump(g, {1, 0, 1}, 3.0f, 2, 0.5f).OnComplete([&completions] { ++completions; });
        }
        GameObject& g = *objects[next++ % objects.size()];
        Fader& f = *g.GetComponent<Fader>();
        tweens.Sequence()
            .Append(tweens.Float(f, &Fader::alpha, 1.0f, 0.05f).From(0.0f))
            .Join(tweens.Scale(g, 1.0f, 0.25f).From(1.25f))
            .Append(tweens.Float(f, &Fader::alpha, 0.0f, 0.25f))
            .AppendCallback([&completions] { ++completions; });
        world.Step(kDt);
    };
    for (int i = 0; i < 120; ++i) frame(); // reach the steady load

    const std::size_t allocsBefore = bench::AllocationCount();
    for (auto _ : state) frame();
    const std::size_t allocs = bench::AllocationCount() - allocsBefore;

    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / frames;
    state.counters["live_tweens"] = static_cast<double>(tweens.stats().liveTweens);
    state.counters["growths"] = static_cast<double>(tweens.stats().growths);
    benchmark::DoNotOptimize(completions);
}
BENCHMARK(BM_TweenChurn);

} // namespace
