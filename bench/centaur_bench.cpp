// Six shipped centaurs (units/Centaur) around the shipped party of four, from the shipped content
// through the catalogue: each throws its glaive through its telegraph at a hero, cuts whoever
// stands at the point, takes the glaive back, stomps while it is away and sweeps once it is back.
// Everyone is made too hardy to die and the party's leader runs a circle among them, so the
// measured frames are all the same fight. The goal for
// the steady state is no heap allocation per frame: telegraphs and glaives come from their pools,
// the sweep's list of units hit and the routines' frames are reused.
#include "AllocCounter.h"

#include "app/catalogue/Catalogue.h"
#include "app/catalogue/GameServices.h"
#include "combat/CombatEvents.h"
#include "enemies/CentaurBrain.h"
#include "heroes/HeroUnitCore.h"
#include "heroes/PlayerManager.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/content/ContentLibrary.h"
#include "platform/core/World.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/physics/LayerCollisionMatrix.h"
#include "platform/runtime/StandardServices.h"
#include "platform/services/HeadlessHaptics.h"
#include "units/UnitCore.h"
#include "units/UnitEvents.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

BR_DEFINE_ALLOC_COUNTER()

namespace br::game {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kCentaurs = 6;
constexpr float kHardy = 1.0e9f;
constexpr float kLap = 6.0f;       ///< world units: the radius the leader runs
constexpr float kLapSpeed = 0.5f;  ///< radians per second: 3 units a second

/// A floor, the level's own object list (pools, sound, game), the party in the middle and the
/// centaurs on a ring seven units out, each facing it.
std::string Scene() {
    std::ostringstream centaurs;
    for (int i = 0; i < kCentaurs; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kCentaurs;
        centaurs << R"(, {"template": "units/Centaur", "name": "Centaur)" << i << R"(", "position": [)"
                 << 7.0f * std::sin(a) << ", 0, " << 7.0f * std::cos(a) << R"(], "rotation": [0, )"
                 << 180.0f + a * 57.29578f << ", 0]}";
    }
    return R"({
  "name": "CentaurRing",
  "objects": [
    {"name": "Floor", "layer": "Ground", "position": [0, -0.5, 0], "components": [
      {"type": "BoxCollider", "fields": {"size": [60, 1, 60]}},
      {"type": "NavMeshSource", "fields": {"size": [60, 1, 60], "area": "Walkable"}}]},
    {"template": "level/LevelBase"},
    {"template": "level/Party", "position": [0, 0, 0],
     "overrides": [{"path": "", "components": [{"type": "PlayerManager", "fields": {
       "startingHeroes": ["Warrior", "Ranger", "Lancer", "Wizard"]}}]}]})" +
           centaurs.str() + R"(
  ]
})";
}

ContentFiles ShippedWithScene() {
    std::vector<ContentError> errors;
    ContentFiles files = ContentLibrary::ReadFolder(BR_CONTENT_DIR, errors);
    if (!errors.empty()) throw std::runtime_error("shipped content: " + errors.front().ToString());
    if (!ContentLibrary::AddSceneFirst(files, "CentaurRing", Scene()))
        throw std::runtime_error("project.json has no build list");
    return files;
}

struct CentaurRing {
    HeadlessAudioDevice device{{}, 2, 0}; // keeps no log of its plays, as a session's
    std::unique_ptr<ContentLibrary> lib;
    std::unique_ptr<World> world = std::make_unique<World>();
    std::vector<CentaurBrain*> centaurs;
    long long throws = 0, heroHits = 0;

    CentaurRing() {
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
        for (int i = 0; i < kCentaurs; ++i) {
            GameObject* g = world->Find("Centaur" + std::to_string(i));
            if (!g) throw std::runtime_error("a centaur is missing");
            centaurs.push_back(g->GetComponent<CentaurBrain>());
            Harden(*g->GetComponent<UnitCore>());
        }
        for (const Ref<HeroUnitCore>& h : PlayerManager::instance(*world)->party) Harden(*h);
        world->service<CombatEvents>()->SkillshotReleased.Subscribe([this](GameObject&, const glm::vec3&) { ++throws; });
        world->service<UnitEvents>()->Damaged.Subscribe([this](UnitCore& u, float) {
            heroHits += u.GetComponent<HeroUnitCore>() != nullptr;
        });
    }
    ~CentaurRing() { world.reset(); }

    static void Harden(UnitCore& u) {
        u.maxHP = kHardy;
        u.currentHP = kHardy;
    }
    int GlaivesAway() const {
        int n = 0;
        for (const CentaurBrain* c : centaurs) n += c->hasGlaive ? 0 : 1;
        return n;
    }
    /// The leader runs a circle of kLap units around the middle, the party after it: the centaurs
    /// chase it, so they find heroes near (sweeps, stomps) and far (throws) by turns.
    void Run() {
        UnitCore* leader = PlayerManager::instance(*world)->activeHero.get();
        if (!leader) return;
        const float a = kLapSpeed * static_cast<float>(world->time().time);
        leader->transform().SetPosition({kLap * std::cos(a), 0.0f, kLap * std::sin(a)});
    }
    void Frame() {
        Run();
        world->Step(kDt);
        device.ClearPlays();
    }
};

void BM_CentaurRing(benchmark::State& state) {
    CentaurRing fight;
    for (int i = 0; i < 900; ++i) fight.Frame(); // 15 s: every move played, every pool grown
    if (fight.throws == 0) {
        state.SkipWithError("no centaur threw its glaive in the warm-up");
        return;
    }
    const long long throwsBefore = fight.throws, hitsBefore = fight.heroHits;
    std::size_t allocs = 0, frames = 0;
    double away = 0;
    std::chrono::steady_clock::duration took{};
    for (auto _ : state) {
        if (frames == static_cast<std::size_t>(state.max_iterations / 2)) bench::ArmAllocationTrace();
        const std::size_t before = bench::AllocationCount();
        const auto t0 = std::chrono::steady_clock::now();
        fight.Frame();
        took += std::chrono::steady_clock::now() - t0;
        allocs += bench::AllocationCount() - before;
        ++frames;
        away += fight.GlaivesAway();
    }
    bench::StopAllocationTrace();
    const double n = static_cast<double>(frames);
    state.counters["frame_us"] = std::chrono::duration<double, std::micro>(took).count() / n;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / n;
    state.counters["glaives_away"] = away / n;
    state.counters["throws_per_game_second"] = static_cast<double>(fight.throws - throwsBefore) / (n * kDt);
    state.counters["hero_hits_per_game_second"] = static_cast<double>(fight.heroHits - hitsBefore) / (n * kDt);
}
BENCHMARK(BM_CentaurRing)->Iterations(1800)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace br::game
