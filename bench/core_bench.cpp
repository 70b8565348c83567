#include "AllocCounter.h"
#include "platform/core/World.h"
#include <benchmark/benchmark.h>
BR_DEFINE_ALLOC_COUNTER()
static void BM_Placeholder(benchmark::State& s) { for (auto _ : s) benchmark::DoNotOptimize(1); }
BENCHMARK(BM_Placeholder);
