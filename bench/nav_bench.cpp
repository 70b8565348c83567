// Navigation costs: one crowd frame against agent count, and the walkable-mesh build of a full
// level (200 x 40 with 50 props), fresh and from the cache.
#include "AllocCounter.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshCache.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/nav/NavigationWorld.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

// Lays out a seeded random level in a World with a NavigationWorld service, then times either
// World::Step with walking agents or repeated BuildNavMesh calls. The two crowd benchmarks share
// CrowdLevel, which places the sources, builds the mesh and only then adds agents. Both run 120
// untimed frames before reading the allocation counter, so start-up growth stays out of the
// per-frame figure. The mesh benchmark builds once before timing, which in the cached case gives
// the timed builds an entry to find.
BR_DEFINE_ALLOC_COUNTER()

namespace {

using namespace br;

constexpr float kDt = 1.0f / 60.0f;
constexpr float kHalfLength = 100.0f, kHalfWidth = 20.0f;

// The level: 200 x 40 of ground with 50 boxes of 1 to 3 units scattered on it.
void MakeLevel(World& world, std::mt19937& rng) {
    GameObject& ground = world.CreateObject("ground");
    // A centre at y -0.5 with a height of 1 puts the top of the ground at y 0, the height the
    // props stand on and RandomPoint returns.
    ground.transform().SetPosition({0.0f, -0.5f, 0.0f});
    auto* g = ground.AddComponent<NavMeshSource>();
    g->size = {2.0f * kHalfLength, 1.0f, 2.0f * kHalfWidth};
    // Prop centres stay within 95 by 17 of the middle. A prop is at most 3 wide and so reaches 1.5
    // from its centre, which keeps it on the ground.
    std::uniform_real_distribution<float> x(-kHalfLength + 5.0f, kHalfLength - 5.0f), z(-kHalfWidth + 3.0f, kHalfWidth - 3.0f),
        size(1.0f, 3.0f);
    for (int i = 0; i < 50; ++i) {
        GameObject& prop = world.CreateObject("prop" + std::to_string(i));
        // Drawn once and kept, because position and size must agree: h = 2 puts the centre at 1
        // and the base at 0.
        const float h = size(rng);
        // Braced initialisers are evaluated left to right, so the draws from rng come in a fixed
        // order.
        prop.transform().SetPosition({x(rng), h * 0.5f, z(rng)});
        auto* p = prop.AddComponent<NavMeshSource>();
        p->area = NavSourceArea::Blocking;
        p->size = {size(rng), h, size(rng)};
    }
}

glm::vec3 RandomPoint(std::mt19937& rng) {
    std::uniform_real_distribution<float> x(-kHalfLength + 2.0f, kHalfLength - 2.0f), z(-kHalfWidth + 2.0f, kHalfWidth - 2.0f);
    return {x(rng), 0.0f, z(rng)};
}

struct CrowdLevel {
    World world;
    NavigationWorld& nav;
    std::vector<NavMeshAgent*> agents;
    // The level is drawn first and the agents after it from the same generator, so runs with 50
    // and 200 agents share their props and their first 50 starting points.
    std::mt19937 rng{1234};

    explicit CrowdLevel(int count) : nav(world.AddService<NavigationWorld>(world)) {
        MakeLevel(world, rng);
        std::string error;
        if (!BuildNavMesh(world, error)) throw std::runtime_error(error);
        for (int i = 0; i < count; ++i) {
            GameObject& o = world.CreateObject("agent");
            o.transform().SetPosition(RandomPoint(rng));
            agents.push_back(o.AddComponent<NavMeshAgent>());
        }
    }
};

// Agents wander: each walks to a random point and picks the next on arrival.
void BM_CrowdFrameWandering(benchmark::State& state) {
    CrowdLevel level(static_cast<int>(state.range(0)));
    auto frame = [&] {
        // An agent that still has no path on the next frame is given another random point, so a
        // failed request does not idle it for good.
        for (NavMeshAgent* a : level.agents)
            if (!a->hasPath()) a->SetDestination(RandomPoint(level.rng));
        level.world.Step(kDt);
    };
    for (int i = 0; i < 120; ++i) frame();
    const std::size_t allocs = bench::AllocationCount();
    std::int64_t frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::AllocationCount() - allocs) / static_cast<double>(std::max<std::int64_t>(frames, 1));
    state.counters["agents_in_crowd"] = level.nav.crowdAgentCount();
}
BENCHMARK(BM_CrowdFrameWandering)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

// Agents chase one moving goal, every one of them setting its destination every frame (how enemy
// brains drive their agents).
void BM_CrowdFrameChasing(benchmark::State& state) {
    CrowdLevel level(static_cast<int>(state.range(0)));
    float t = 0.0f;
    auto frame = [&] {
        t += kDt;
        // The goal stays within 60 by 10 of the middle, inside the 100 by 20 half extents of the
        // ground.
        const glm::vec3 goal{60.0f * std::sin(t * 0.2f), 0.0f, 10.0f * std::cos(t * 0.5f)};
        for (NavMeshAgent* a : level.agents) a->SetDestination(goal);
        level.world.Step(kDt);
    };
    for (int i = 0; i < 120; ++i) frame();
    const std::size_t allocs = bench::AllocationCount();
    std::int64_t frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::AllocationCount() - allocs) / static_cast<double>(std::max<std::int64_t>(frames, 1));
}
BENCHMARK(BM_CrowdFrameChasing)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

// Build of the level's mesh; Arg(0) from the geometry, Arg(1) from a warm in-memory cache.
void BM_BuildLevelMesh(benchmark::State& state) {
    const bool cached = state.range(0) != 0;
    World world;
    auto& nav = world.AddService<NavigationWorld>(world);
    std::mt19937 rng(99);
    MakeLevel(world, rng);
    // This has to come before the first build, so that neither the untimed nor the timed builds
    // can use a cache.
    if (!cached) nav.SetCache(nullptr);
    std::string error;
    if (!BuildNavMesh(world, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        if (!BuildNavMesh(world, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        // Checked on each iteration, because one build from the wrong source would mix two very
        // different costs in one average.
        if (nav.lastBuildFromCache() != cached) {
            state.SkipWithError("cache was not used as asked");
            return;
        }
    }
}
BENCHMARK(BM_BuildLevelMesh)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
