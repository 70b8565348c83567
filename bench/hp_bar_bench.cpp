// What the floating HP bars cost in a fight: every hit refreshes a bar, writes its number and
// replays a pop built once, so hits and the frames that animate the pops must not touch the heap.
#include "AllocCounter.h"
#include "app/catalogue/GameServices.h"
#include "platform/core/World.h"
#include "platform/runtime/StandardServices.h"
#include "platform/ui/Canvas.h"
#include "units/HPBarController.h"
#include "units/UnitCore.h"
#include "units/UnitEvents.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

BR_DEFINE_ALLOC_COUNTER()

namespace {

using namespace br;
using namespace br::game;
constexpr float kDelta = 1.0f / 60.0f;

struct BarRig {
    std::unique_ptr<World> world = std::make_unique<World>();
    std::vector<UnitCore*> units;

    explicit BarRig(int count) {
        AddStandardServices(*world);
        app::AddGameServices(*world);
        {
            World::BuildScope scope(*world);
            for (int i = 0; i < count; ++i) {
                GameObject& unit = world->CreateObject("Unit");
                auto* core = unit.AddComponent<UnitCore>();
                core->maxHP = 1.0e6f; // never dies while measured
                GameObject& root = world->CreateObject("HPBar", &unit.transform());
                root.AddComponent<Canvas>()->renderMode = CanvasRenderMode::WorldSpace;
                auto* bar = root.AddComponent<HPBarController>();
                GameObject& shown = world->CreateObject("Bar", &root.transform());
                bar->hpBarCanvas = &shown;
                bar->fillImage = world->CreateObject("Fill", &shown.transform()).AddComponent<Image>();
                bar->shieldImage = world->CreateObject("Shield", &shown.transform()).AddComponent<Image>();
                bar->hitMarker = world->CreateObject("Hit", &root.transform()).AddComponent<Text>();
                bar->healMarker = world->CreateObject("Heal", &root.transform()).AddComponent<Text>();
                units.push_back(core);
            }
        }
        // First frames, one pop played through on each bar, so only steady play is measured.
        world->Step(kDelta);
        for (UnitCore* u : units) u->Damage(0.5f);
        for (int i = 0; i < 40; ++i) world->Step(kDelta);
    }
    ~BarRig() { world.reset(); }
};

// One frame of a fight: a tenth of the units hit (their pops restart) and every pop animates.
void BM_HPBarHitsPerFrame(benchmark::State& state) {
    BarRig rig(static_cast<int>(state.range(0)));
    const std::size_t hitsPerFrame = rig.units.size() / 10;
    std::size_t next = 0;
    std::size_t hits = 0; // as the bars hear them
    rig.world->service<UnitEvents>()->Damaged.Subscribe([&hits](UnitCore&, float) { ++hits; });
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state) {
        for (std::size_t i = 0; i < hitsPerFrame; ++i) {
            rig.units[next]->Damage(0.25f);
            next = (next + 1) % rig.units.size();
        }
        rig.world->Step(kDelta);
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(bench::AllocationCount() - before) / frames;
    state.counters["hits_per_frame"] = static_cast<double>(hits) / frames;
}
BENCHMARK(BM_HPBarHitsPerFrame)->ArgName("units")->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace
