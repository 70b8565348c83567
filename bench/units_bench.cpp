// Steady combat: two sides of units on a walkable floor, each with a brain that senses its
// surroundings every 0.1 s and walks toward its target, a melee attack with its own reach sensor,
// hit effects from a recycling pool, hit flashes and hit sounds through the headless mixer. Nobody dies, so
// every measured frame is a frame of the same fight.
#include "AllocCounter.h"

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

#include <memory>
#include <string>

BR_DEFINE_ALLOC_COUNTER()

namespace br::game {
namespace {

constexpr int kHeroLayer = 6;
constexpr int kEnemyLayer = 7;
constexpr float kDt = 1.0f / 60.0f;

/// Walks toward whatever the base brain chose, re-planning twice a second.
class ChaseBrain final : public BaseBrain {
    BR_COMPONENT(ChaseBrain)
public:
    float replan = 0.0f;
    void DoUpdate() override {
        replan -= time().deltaTime;
        if (replan > 0.0f) return;
        replan = 0.5f;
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
    HeadlessAudioDevice device;
    std::unique_ptr<World> world = std::make_unique<World>();
    AudioClipAsset hit{Clip("Hit")}, swing{Clip("Swing")};
    PoolRecipe hitRecipe;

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
        floor.transform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<NavMeshSource>()->size = {80, 1, 80};
        std::string error;
        if (!BuildNavMesh(*world, error)) throw std::runtime_error(error);

        const int columns = 10;
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < perSide; ++i) {
                const float x = (side == 0 ? -4.0f : 4.0f) + static_cast<float>(i / columns) * (side == 0 ? -1.5f : 1.5f);
                const float z = (static_cast<float>(i % columns) - columns / 2.0f) * 1.5f;
                Unit(side == 0 ? kHeroLayer : kEnemyLayer, side == 0 ? kEnemyLayer : kHeroLayer, {x, 0, z});
            }
    }

    void Unit(int layer, int foes, const glm::vec3& at) {
        GameObject& g = world->CreateObject(layer == kHeroLayer ? "Hero" : "Enemy");
        g.transform().SetPosition(at);
        g.SetLayer(layer);
        g.SetActive(false);
        g.AddComponent<SphereCollider>()->radius = 0.5f;
        auto* core = g.AddComponent<UnitCore>();
        core->maxHP = 1.0e9f;
        GameObject& body = world->CreateObject("Body", &g.transform());
        body.AddComponent<Renderer>()->kind = RendererKind::SkinnedMesh;
        auto* vfx = g.AddComponent<UnitVFX>();
        vfx->hitSound = &hit;
        vfx->flashCount = 2;
        vfx->flashDelay = 0.1f;
        auto* agent = g.AddComponent<NavMeshAgent>();
        agent->radius = 0.5f;
        agent->stoppingDistance = 1.0f;
        auto* brain = g.AddComponent<ChaseBrain>();
        auto* mover = g.AddComponent<UnitMover>();
        mover->moveSpeed = 4.0f;
        brain->unitSensor = &Sensor(g, "Sight", foes, 14.0f, 16, true);
        auto* attack = g.AddComponent<MeleeAttack>();
        attack->cooldown = 1.0f;
        attack->damage = 1.0f;
        attack->attackSensor = &Sensor(g, "Reach", foes, 1.4f, 4, false);
        attack->hitSound = &hit;
        attack->attackSound = &swing;
        attack->hitEffectRecipe = &hitRecipe;
        g.SetActive(true);
    }
    UnitSensor& Sensor(GameObject& unit, const char* name, int foes, float radius, int cache, bool sort) {
        GameObject& s = world->CreateObject(name, &unit.transform());
        s.transform().localPosition = {0, 1, 0};
        auto* shape = s.AddComponent<SphereSensorPrimitive>();
        shape->size = radius;
        shape->colliderCacheLength = cache;
        auto* sensor = s.AddComponent<UnitSensor>();
        sensor->targetLayers = LayerMask{1u << foes};
        sensor->sortUnitsByDistance = sort;
        return *sensor;
    }
    void Frame() {
        world->Step(kDt);
        device.ClearPlays();
    }
};

void BM_Battle(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)) / 2);
    for (int i = 0; i < 1200; ++i) battle.Frame(); // the sides meet and every buffer has grown
    // Shows that the measured frames are a fight: blows landed per second of game time.
    std::size_t hits = 0;
    battle.world->service<UnitEvents>()->Damaged.Subscribe([&hits](UnitCore&, float) { ++hits; });
    std::size_t allocs = 0, frames = 0;
    for (auto _ : state) {
        const std::size_t before = bench::AllocationCount();
        battle.Frame();
        allocs += bench::AllocationCount() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(frames));
    state.counters["hits_per_game_second"] =
        benchmark::Counter(static_cast<double>(hits) / (static_cast<double>(frames) * kDt));
}
BENCHMARK(BM_Battle)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);

// One target search of a brain's sensor in the thick of the crowd: a sphere of 8 units, sorted,
// with a sight line to each unit found.
void BM_Sense(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)) / 2);
    battle.Frame();
    UnitSensor* sensor = nullptr;
    std::vector<UnitSensor*> sensors;
    battle.world->FindObjectsOfType(sensors);
    for (UnitSensor* s : sensors)
        if (s->gameObject().name == "Sight") { sensor = s; break; }
    sensor->lineOfSightBlockers = LayerMask{1u << 15};
    std::size_t found = 0;
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state) {
        found += sensor->Sense().size();
        benchmark::ClobberMemory();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["allocs_per_query"] = static_cast<double>(bench::AllocationCount() - before) / iterations;
    state.counters["units_found"] = static_cast<double>(found) / iterations;
}
BENCHMARK(BM_Sense)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace br::game
