// The shipped boat arena (arenas/BoatArena) on its ride, from the shipped content through the
// catalogue: the arena is started by hand, the departure runs its course and the measured frames
// are the voyage, the conveyor looping every bank and ripple past the raft each frame while the
// camera anchor rocks (the wave's trolls stand released on the deck with nobody to fight). The
// same world never started (its first wave's trolls released by hand) is measured beside it, so
// the difference is what the ride costs a frame: the loop, the rocking and the ride's effects (the
// bow spray, the wake and the burst chains' smoke). The goal for the voyage is no heap allocation
// per frame: the loop moves what it gathered on creation and the routine's frame is reused.
#include "AllocCounter.h"

#include "app/catalogue/Catalogue.h"
#include "app/catalogue/GameServices.h"
#include "arenas/BoatArena.h"
#include "arenas/LevelConveyorController.h"
#include "enemies/EnemyBrain.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/content/ContentLibrary.h"
#include "platform/core/World.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/physics/LayerCollisionMatrix.h"
#include "platform/runtime/StandardServices.h"
#include "platform/services/HeadlessHaptics.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

BR_DEFINE_ALLOC_COUNTER()

namespace br::game {
namespace {

constexpr float kDt = 1.0f / 60.0f;

constexpr const char* kScene = R"({
  "name": "BoatRide",
  "objects": [
    {"name": "Floor", "layer": "Ground", "position": [0, -0.5, 0], "components": [
      {"type": "BoxCollider", "fields": {"size": [40, 1, 60]}},
      {"type": "NavMeshSource", "fields": {"size": [10, 1, 18], "area": "Walkable"}}]},
    {"template": "level/LevelBase"},
    {"template": "arenas/BoatArena", "name": "Boat"}
  ]
})";

ContentFiles ShippedWithScene() {
    std::vector<ContentError> errors;
    ContentFiles files = ContentLibrary::ReadFolder(BR_CONTENT_DIR, errors);
    if (!errors.empty()) throw std::runtime_error("shipped content: " + errors.front().ToString());
    if (!ContentLibrary::AddSceneFirst(files, "BoatRide", kScene))
        throw std::runtime_error("project.json has no build list");
    return files;
}

struct BoatRide {
    HeadlessAudioDevice device{{}, 2, 0}; // keeps no log of its plays, as a session's
    std::unique_ptr<ContentLibrary> lib;
    std::unique_ptr<World> world = std::make_unique<World>();
    BoatArena* arena = nullptr;
    LevelConveyorController* conveyor = nullptr;

    BoatRide() {
        app::RegisterEverything();
        lib = ContentLibrary::LoadFiles(ShippedWithScene());
        if (!lib->ok()) throw std::runtime_error("content: " + lib->errors().front().ToString());
        StandardServiceOptions services;
        services.audio = &device;
        services.layers = LayerCollisionMatrix::FromMasks(lib->project().collisionMatrix);
        services.tweenCapacity = static_cast<std::size_t>(lib->project().tweenCapacity);
        services.sequenceCapacity = static_cast<std::size_t>(lib->project().sequenceCapacity);
        AddStandardServices(*world, services);
        app::AddGameServices(*world);
        world->service<HeadlessHaptics>()->Keep(0);
        std::string error;
        if (!lib->InstantiateScene(0, *world, error) || !BuildNavMesh(*world, error)) throw std::runtime_error(error);
        arena = world->FindObjectOfType<BoatArena>();
        conveyor = world->FindObjectOfType<LevelConveyorController>();
        if (!arena || !conveyor) throw std::runtime_error("the boat arena or its conveyor is missing");
    }
    ~BoatRide() { world.reset(); }
    void Frame() {
        world->Step(kDt);
        device.ClearPlays();
    }
};

/// Runs `ride` for the benchmark's iterations, one frame each, and reports the frame's time and
/// heap allocations.
void Measure(benchmark::State& state, BoatRide& ride) {
    std::size_t allocs = 0, frames = 0;
    std::chrono::steady_clock::duration took{};
    for (auto _ : state) {
        const std::size_t before = bench::AllocationCount();
        const auto t0 = std::chrono::steady_clock::now();
        ride.Frame();
        took += std::chrono::steady_clock::now() - t0;
        allocs += bench::AllocationCount() - before;
        ++frames;
    }
    const double n = static_cast<double>(frames);
    state.counters["frame_us"] = std::chrono::duration<double, std::micro>(took).count() / n;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / n;
    state.counters["pieces"] = static_cast<double>(ride.conveyor->conveyables.size());
}

void BM_BoatVoyage(benchmark::State& state) {
    BoatRide ride;
    ride.arena->StartArena();
    for (int i = 0; i < 60 * 12; ++i) ride.Frame(); // the departure (about 6 s) and the wave's release
    if (ride.conveyor->phase() != LevelConveyorController::Phase::Voyage) {
        state.SkipWithError("the ride is not looping after the warm-up");
        return;
    }
    Measure(state, ride);
    if (ride.conveyor->phase() != LevelConveyorController::Phase::Voyage) state.SkipWithError("the voyage ended");
}
BENCHMARK(BM_BoatVoyage)->Iterations(1800)->Unit(benchmark::kMicrosecond);

void BM_BoatMoored(benchmark::State& state) {
    BoatRide ride;
    // The first wave's trolls stand on the deck as in the voyage, released by hand.
    for (const Ref<EnemyBrain>& enemy : ride.arena->waves.front()->waveEnemies) enemy->gameObject().SetActive(true);
    for (int i = 0; i < 60 * 12; ++i) ride.Frame();
    Measure(state, ride);
}
BENCHMARK(BM_BoatMoored)->Iterations(1800)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace br::game
