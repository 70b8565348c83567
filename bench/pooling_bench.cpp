// What pooled spawning and unit damage cost in play: a request and a return on a filled pool
// must only move a pointer and toggle the object (no heap), and a hit with its usual listeners
// (HP bar, flash, brain) stays cheap.
#include "AllocCounter.h"
#include "app/catalogue/GameServices.h"
#include "platform/content/PoolRecipe.h"
#include "platform/core/World.h"
#include "platform/runtime/StandardServices.h"
#include "pooling/PoolingManager.h"
#include "pooling/StandardPoolable.h"
#include "units/UnitCore.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

BR_DEFINE_ALLOC_COUNTER()

namespace {

using namespace br;
using namespace br::game;
constexpr float kDelta = 1.0f / 60.0f;
constexpr int kPoolSize = 100;

struct PoolRig {
    World assets{World::Kind::Assets};
    PoolRecipe recipe;
    std::unique_ptr<World> world = std::make_unique<World>();
    Pool* pool = nullptr;

    explicit PoolRig(PoolType type) {
        AddStandardServices(*world);
        app::AddGameServices(*world);
        GameObject& prefab = assets.CreateObject("Bolt");
        prefab.AddComponent<StandardPoolable>();
        assets.CreateObject("Trail", &prefab.transform());
        recipe.poolablePrefab = &prefab;
        recipe.startingPoolSize = kPoolSize;
        recipe.poolType = type;
        PoolingManager* manager = nullptr;
        {
            World::BuildScope scope(*world);
            manager = world->CreateObject("Pools").AddComponent<PoolingManager>();
            manager->poolRecipes.emplace_back(&recipe);
        }
        pool = manager->GetPool(&recipe);
        // Every copy out once and through a frame, so first-frame hooks are behind us, as in play.
        std::vector<StandardPoolable*> out;
        for (int i = 0; i < kPoolSize; ++i) out.push_back(pool->Request());
        world->Step(kDelta);
        for (StandardPoolable* p : out) p->Dispose();
    }
    ~PoolRig() { world.reset(); }
};

void ReportAllocs(benchmark::State& state, std::size_t before, double opsPerIteration) {
    const double ops = opsPerIteration * static_cast<double>(state.iterations());
    state.counters["allocs_per_op"] = static_cast<double>(bench::AllocationCount() - before) / ops;
}

// One request and its return, on a pool of 100 with copies to spare.
void BM_PoolRequestDispose(benchmark::State& state) {
    PoolRig rig(static_cast<PoolType>(state.range(0)));
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state) {
        StandardPoolable* p = rig.pool->Request();
        benchmark::DoNotOptimize(p);
        p->Dispose();
    }
    ReportAllocs(state, before, 2.0);
}
BENCHMARK(BM_PoolRequestDispose)->ArgName("dynamic")->Arg(0)->Arg(1);

// The whole pool out, then all of it back in the order handed out (a volley of 100 projectiles).
void BM_PoolDrainAndRefill(benchmark::State& state) {
    PoolRig rig(PoolType::Dynamic);
    std::vector<StandardPoolable*> out;
    out.reserve(kPoolSize);
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state) {
        out.clear();
        for (int i = 0; i < kPoolSize; ++i) out.push_back(rig.pool->Request());
        for (StandardPoolable* p : out) p->Dispose();
    }
    ReportAllocs(state, before, 2.0 * kPoolSize);
    state.SetItemsProcessed(state.iterations() * 2 * kPoolSize);
}
BENCHMARK(BM_PoolDrainAndRefill);

// A dry Static pool recycling its oldest copy on every request.
void BM_StaticPoolRecycle(benchmark::State& state) {
    PoolRig rig(PoolType::Static);
    for (int i = 0; i < kPoolSize; ++i) rig.pool->Request();
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(rig.pool->Request());
    ReportAllocs(state, before, 1.0);
}
BENCHMARK(BM_StaticPoolRecycle);

struct Listener : Behaviour {
    BR_COMPONENT(Listener)
public:
    float seen = 0.0f;
    void OnDamage(UnitCore& unit, float damage) { seen += damage + unit.currentHP * 0.0f; }
};

// One hit on a unit with three subscribers to its DamageEvent.
void BM_Damage(benchmark::State& state) {
    World world;
    AddStandardServices(world);
    app::AddGameServices(world);
    GameObject& troll = world.CreateObject("Troll");
    auto* unit = troll.AddComponent<UnitCore>();
    unit->maxHP = 1e30f;
    unit->currentHP = 1e30f;
    std::vector<Listener*> listeners;
    for (int i = 0; i < 3; ++i) {
        auto* l = troll.AddComponent<Listener>();
        unit->DamageEvent.Subscribe(l, &Listener::OnDamage);
        listeners.push_back(l);
    }
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(unit->Damage(1.0f));
    ReportAllocs(state, before, 1.0);
    benchmark::DoNotOptimize(listeners[0]->seen);
}
BENCHMARK(BM_Damage);

} // namespace
