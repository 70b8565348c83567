// Steady combat: two sides of units on a walkable floor among walls (BattleLayout.h), each with a
// brain that senses its surroundings every 0.1 s and walks toward its target, a melee attack with
// its own reach sensor, both sensing as the shipped unit templates do (sight lines that walls cut),
// hit effects from a recycling pool, hit flashes and hit sounds through the headless mixer. Nobody
// dies, so every measured frame is a frame of the same fight.
#include "AllocCounter.h"
#include "BattleLayout.h"
#include "FloorBattle.h"
#include "ThreadCpuClock.h"

#include "app/catalogue/GameServices.h"
#include "audio/SoundManager.h"
#include "combat/CombatTypes.h"
#include "combat/MeleeAttack.h"
#include "flow/GameManager.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/content/PoolRecipe.h"
#include "platform/core/World.h"
#include "platform/fx/Renderer.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "platform/runtime/StandardServices.h"
#include "pooling/PoolingManager.h"
#include "units/BaseBrain.h"
#include "units/SphereSensorPrimitive.h"
#include "units/UnitCore.h"
#include "units/UnitEvents.h"
#include "units/UnitMover.h"
#include "units/UnitSensor.h"
#include "units/UnitTypes.h"
#include "units/UnitVFX.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

BR_DEFINE_ALLOC_COUNTER()

namespace br::game {
namespace {

using bench::BattleLayout;
using bench::BattleSensor;
constexpr float kDt = bench::kBattleDt;

/// Walks toward whatever the base brain chose, re-planning twice a second.
class ChaseBrain final : public BaseBrain {
    BR_COMPONENT(ChaseBrain)
public:
    float replanDelay = 0.5f; ///< seconds between two destinations
    float replan = 0.0f;
    void DoUpdate() override {
        replan -= time().deltaTime;
        if (replan > 0.0f) return;
        replan = replanDelay;
        if (UnitCore* t = target()) mover->SetDestination(t->transform().position());
    }
};

std::shared_ptr<AudioClip> Clip(const char* name) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->samples.assign(2205, 0.1f);
    return c;
}

struct Battle {
    World assets{World::Kind::Assets};
    HeadlessAudioDevice device{{}, 2, 0}; // keeps no log of its plays, as a session's
    std::unique_ptr<World> world = std::make_unique<World>();
    AudioClipAsset hit{Clip("Hit")}, swing{Clip("Swing")};
    PoolRecipe hitRecipe;

    BattleLayout layout;

    explicit Battle(int perSide) {
        RegisterUnitTypes();
        RegisterCombatTypes();
        AddStandardServices(*world, {.audio = &device});
        app::AddGameServices(*world);
        world->CreateObject("Sound").AddComponent<SoundManager>();
        world->CreateObject("Game").AddComponent<GameManager>()->isLevelActive = true;
        GameObject& spark = assets.CreateObject("Spark");
        spark.AddComponent<StandardPoolable>();
        hitRecipe.poolablePrefab = &spark;
        hitRecipe.startingPoolSize = 64;
        hitRecipe.poolType = PoolType::Static; // recycles the oldest: nothing returns by itself here
        {
            World::BuildScope scope(*world);
            world->CreateObject("Pools").AddComponent<PoolingManager>()->poolRecipes.emplace_back(&hitRecipe);
        }
        GameObject& floor = world->CreateObject("Floor");
        floor.transform().SetPosition(layout.ground.center);
        floor.AddComponent<NavMeshSource>()->size = layout.ground.size;
        for (const bench::BattleBox& w : layout.walls) Wall(w);
        std::string error;
        if (!BuildNavMesh(*world, error)) throw std::runtime_error(error);

        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < perSide; ++i) Unit(layout.sides[static_cast<std::size_t>(side)], BattleLayout::Start(side, i));
    }

    void Wall(const bench::BattleBox& box) {
        GameObject& g = world->CreateObject("Wall");
        g.transform().SetPosition(box.center);
        g.SetLayer(bench::kWallLayer);
        auto* source = g.AddComponent<NavMeshSource>();
        source->size = box.size;
        source->area = NavSourceArea::Blocking;
        g.AddComponent<BoxCollider>()->size = box.size;
    }

    void Unit(const bench::BattleSide& side, const glm::vec3& at) {
        GameObject& g = world->CreateObject(side.layer == bench::kHeroLayer ? "Hero" : "Enemy");
        g.transform().SetPosition(at);
        g.SetLayer(side.layer);
        g.SetActive(false);
        g.AddComponent<SphereCollider>()->radius = layout.bodyRadius;
        auto* core = g.AddComponent<UnitCore>();
        core->maxHP = 1.0e9f;
        GameObject& body = world->CreateObject("Body", &g.transform());
        body.AddComponent<Renderer>()->kind = RendererKind::SkinnedMesh;
        auto* vfx = g.AddComponent<UnitVFX>();
        vfx->hitSound = &hit;
        vfx->flashCount = 2;
        vfx->flashDelay = 0.1f;
        auto* agent = g.AddComponent<NavMeshAgent>();
        agent->radius = layout.agentRadius;
        agent->height = layout.agentHeight;
        agent->acceleration = layout.acceleration;
        agent->stoppingDistance = layout.stoppingDistance;
        auto* brain = g.AddComponent<ChaseBrain>();
        brain->sensorDelay = layout.senseDelay;
        brain->replanDelay = layout.replan;
        auto* mover = g.AddComponent<UnitMover>();
        mover->moveSpeed = layout.speed;
        mover->rotationSpeed = layout.turnRate;
        brain->unitSensor = &Sensor(g, "Sight", side.foes, side.sight);
        auto* attack = g.AddComponent<MeleeAttack>();
        attack->cooldown = layout.attackCooldown;
        attack->damage = 1.0f;
        attack->attackSensor = &Sensor(g, "Reach", side.foes, side.reach);
        attack->hitSound = &hit;
        attack->attackSound = &swing;
        attack->hitEffectRecipe = &hitRecipe;
        g.SetActive(true);
    }
    UnitSensor& Sensor(GameObject& unit, const char* name, int foes, const BattleSensor& senses) {
        GameObject& s = world->CreateObject(name, &unit.transform());
        s.transform().localPosition = senses.offset;
        auto* shape = s.AddComponent<SphereSensorPrimitive>();
        shape->size = senses.radius;
        shape->colliderCacheLength = senses.cache;
        auto* sensor = s.AddComponent<UnitSensor>();
        sensor->targetLayers = LayerMask{1u << foes};
        sensor->lineOfSightBlockers = LayerMask{1u << bench::kWallLayer};
        sensor->sortUnitsByDistance = senses.sort;
        return *sensor;
    }
    void Frame() {
        world->Step(kDt);
        device.ClearPlays();
    }
};

// floor_ratio: the game's mean frame over the floor's (FloorBattle.h: the same battle on Bullet and
// Detour alone), both timed on the wall clock in this process, on this core, right after each
// other: the game's over the measured loop, the floor's over as many frames (at least 300) after a
// warm-up as long as the game's, so both are timed in the same steady fight.
// floor_cpu_ratio is the same ratio of the thread's CPU times (ThreadCpuClock.h), which a busy
// shared core does not move. game_speed is game seconds per wall second of the measured frames (the frame's fixed 1/60 s over
// its mean wall time): how much faster than real time a headless run plays this fight. Its 80
// units are the 40-against-40 fight a headless bot run is judged by.
void BM_Battle(benchmark::State& state) {
    const int perSide = static_cast<int>(state.range(0)) / 2;
    Battle battle(perSide);
    for (int i = 0; i < 1200; ++i) battle.Frame(); // the sides meet and every buffer has grown
    // Shows that the measured frames are a fight: blows landed per second of game time.
    std::size_t hits = 0;
    battle.world->service<UnitEvents>()->Damaged.Subscribe([&hits](UnitCore&, float) { ++hits; });
    std::size_t allocs = 0, frames = 0;
    const double cpuStart = bench::ThreadCpuMicros();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // BR_ALLOC_TRACE=N: where the frames' allocations come from, from the middle of the loop on.
        if (frames == static_cast<std::size_t>(state.max_iterations / 2)) bench::ArmAllocationTrace();
        const std::size_t before = bench::AllocationCount();
        battle.Frame();
        allocs += bench::AllocationCount() - before;
        ++frames;
    }
    bench::StopAllocationTrace();
    const std::chrono::duration<double, std::micro> gameTook = std::chrono::steady_clock::now() - start;
    const double gameUs = gameTook.count() / static_cast<double>(frames);
    const double gameCpuUs = (bench::ThreadCpuMicros() - cpuStart) / static_cast<double>(frames);
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(frames));
    state.counters["hits_per_game_second"] =
        benchmark::Counter(static_cast<double>(hits) / (static_cast<double>(frames) * kDt));
    state.counters["agents"] = battle.world->service<NavigationWorld>()->crowdAgentCount();

    // After the measured loop: the benchmark's own time does not include the floor.
    bench::FloorBattle floor(perSide, battle.layout);
    for (int i = 0; i < 1200; ++i) floor.Frame();
    double floorCpuUs = 0.0;
    const double floorUs = floor.MeasureFrames(std::max(300, static_cast<int>(frames)), &floorCpuUs);
    state.counters["game_us"] = gameUs;
    state.counters["game_speed"] = kDt * 1.0e6 / gameUs;
    state.counters["floor_us"] = floorUs;
    state.counters["floor_ratio"] = gameUs / floorUs;
    state.counters["floor_cpu_ratio"] = gameCpuUs / floorCpuUs;
}
BENCHMARK(BM_Battle)->Arg(50)->Arg(80)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);

// One target search of a hero brain's sensor in the thick of the crowd: the shipped sight sphere
// (BattleLayout: SweepWarrior's radius, collider cache and sorting), with a sight line to each
// unit found, after the sides have walked into each other for 20 s. The hero measured is the one
// whose search finds the most foes then. units_found is what each search returned;
// colliders_overlapped is what the sphere's query put in its buffer (12 entries for the shipped
// hero) and foes_in_sphere every foe whose body reaches into the sphere, so a full buffer, which
// loses the units past its end, shows.
void BM_Sense(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)) / 2);
    for (int i = 0; i < 1200; ++i) battle.Frame();
    std::vector<UnitSensor*> sensors;
    battle.world->FindObjectsOfType(sensors);
    UnitSensor* sensor = nullptr;
    std::size_t most = 0;
    for (UnitSensor* s : sensors) {
        if (s->gameObject().name != "Sight" || !s->targetLayers.Contains(bench::kEnemyLayer)) continue; // a hero's
        if (const std::size_t n = s->Sense().size(); !sensor || n > most) sensor = s, most = n;
    }
    if (!sensor || most == 0) {
        state.SkipWithError("no hero sees a foe: the crowd did not meet");
        return;
    }
    const auto overlapped = sensor->gameObject().GetComponent<SphereSensorPrimitive>()->TestForOverlap(sensor->targetLayers);
    const auto colliders = std::count_if(overlapped.begin(), overlapped.end(), [](Collider* c) { return c != nullptr; });
    // Every foe whose body reaches into the sphere, counted without the buffer: what a cache long
    // enough would see before the sight lines.
    std::vector<UnitCore*> units;
    battle.world->FindObjectsOfType(units);
    const glm::vec3 centre = sensor->transform().position();
    const float reach = battle.layout.sides[0].sight.radius + battle.layout.bodyRadius;
    const auto inSphere = std::count_if(units.begin(), units.end(), [&](UnitCore* u) {
        return u->gameObject().layer() == bench::kEnemyLayer && glm::distance(u->transform().position(), centre) <= reach;
    });
    std::size_t found = 0;
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state) {
        found += sensor->Sense().size();
        benchmark::ClobberMemory();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["allocs_per_query"] = static_cast<double>(bench::AllocationCount() - before) / iterations;
    state.counters["units_found"] = static_cast<double>(found) / iterations;
    state.counters["colliders_overlapped"] = static_cast<double>(colliders);
    state.counters["foes_in_sphere"] = static_cast<double>(inSphere);
}
BENCHMARK(BM_Sense)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace br::game
