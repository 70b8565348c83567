// What the hidden developer overlay costs a level: every level and the home scene carry one, so
// while it is hidden (always, for a player) its frame must be nearly free and never touch the
// heap. Shown, it lays out its dozen widgets each frame; that is for developers only.
#include "AllocCounter.h"
#include "app/catalogue/GameServices.h"
#include "platform/core/World.h"
#include "platform/debug/HeadlessDebugGui.h"
#include "platform/input/Input.h"
#include "platform/runtime/StandardServices.h"
#include "ui/Cheater.h"

#include <benchmark/benchmark.h>

#include <memory>

BR_DEFINE_ALLOC_COUNTER()

namespace {

using namespace br;
using namespace br::game;
constexpr float kDelta = 1.0f / 60.0f;

struct OverlayRig {
    std::unique_ptr<World> world = std::make_unique<World>();
    Cheater* cheater = nullptr;

    explicit OverlayRig(bool shown) {
        AddStandardServices(*world);
        app::AddGameServices(*world);
        world->AddService<HeadlessDebugGui>(*world, world->service<Input>());
        {
            World::BuildScope scope(*world);
            cheater = world->CreateObject("Cheater").AddComponent<Cheater>();
        }
        for (int i = 0; i < 10; ++i) world->Step(kDelta);
        cheater->visible = shown;
        for (int i = 0; i < 10; ++i) world->Step(kDelta);
    }
    ~OverlayRig() { world.reset(); }
};

// One frame of a world that holds nothing but the overlay (hidden or shown), so the figure is
// the overlay's own share of a frame on top of the standard services' empty frame.
void BM_OverlayFrame(benchmark::State& state) {
    OverlayRig rig(state.range(0) != 0);
    const auto allocsBefore = br::bench::AllocationCount();
    std::int64_t frames = 0;
    for (auto _ : state) {
        rig.world->Step(kDelta);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(br::bench::AllocationCount() - allocsBefore) / static_cast<double>(frames);
    state.SetLabel(state.range(0) ? "shown" : "hidden");
}
BENCHMARK(BM_OverlayFrame)->Arg(0)->Arg(1);

} // namespace
