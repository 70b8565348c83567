// The battle's floor on its own: what Bullet and Detour cost for BM_Battle's frame (FloorBattle.h).
// BM_Battle measures the same floor in its own process for its floor_ratio; this is for looking
// at the floor alone, e.g. under a profiler.
#include "FloorBattle.h"

#include <benchmark/benchmark.h>

namespace br::bench {
namespace {

void BM_FloorBattle(benchmark::State& state) {
    FloorBattle floor(static_cast<int>(state.range(0)) / 2);
    for (int i = 0; i < 1200; ++i) floor.Frame(); // the sides meet, as BM_Battle's warm-up
    const long long strikesBefore = floor.strikes();
    long long frames = 0;
    for (auto _ : state) {
        floor.Frame();
        ++frames;
    }
    state.counters["strikes_per_game_second"] =
        benchmark::Counter(static_cast<double>(floor.strikes() - strikesBefore) / (static_cast<double>(frames) * kBattleDt));
    state.counters["agents"] = floor.agentsInCrowd();
}
BENCHMARK(BM_FloorBattle)->Arg(50)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace br::bench
