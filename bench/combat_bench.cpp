// A party's ranged fight: four heroes (an archer, a lancer, a bolt-thrower whose bolts ricochet and
// a fan-shooter) against forty enemies standing in ranks, with a wall behind them. Every shot is a
// pooled projectile with a trigger and a kinematic body that flies by its own routine, touches
// what blocks it, blasts with its own sensor and goes back to its pool; hits place pooled particle
// effects that return themselves, flash the enemy and play sounds through the headless mixer.
// Nobody dies, so every measured frame is a frame of the same fight. The goal for the steady
// state is no heap allocation per frame: projectiles, effects and routine frames all come from
// pools.
#include "AllocCounter.h"
#include "app/catalogue/GameServices.h"

#include "audio/SoundManager.h"
#include "combat/CombatTypes.h"
#include "combat/HarpieAttack.h"
#include "combat/ProjectilePoolable.h"
#include "combat/RangedAttack.h"
#include "combat/RicochetProjectilePoolable.h"
#include "combat/TripleLanceAttack.h"
#include "effects/ParticlePoolable.h"
#include "flow/GameManager.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/content/PoolRecipe.h"
#include "platform/core/World.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/Renderer.h"
#include "platform/math/MathUtil.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/runtime/StandardServices.h"
#include "pooling/PoolingManager.h"
#include "units/BaseBrain.h"
#include "units/SphereSensorPrimitive.h"
#include "units/UnitCore.h"
#include "units/UnitEvents.h"
#include "units/UnitSensor.h"
#include "units/UnitTypes.h"
#include "units/UnitVFX.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

// Builds a whole fight in code, steps it at a fixed 60 Hz and counts the heap allocations made
// inside each step. Two worlds take part: an assets world holds the prefabs the pool recipes point
// at, and a simulated world holds the pools, the wall, the enemies and the heroes. Setup runs in
// order: types and services, recipes, pools, then the units whose attacks draw on them. The
// benchmark first runs the battle to its steady state, and only then listens for hits and starts
// counting.
BR_DEFINE_ALLOC_COUNTER()

namespace br::game {
namespace {

// Layer numbers, not masks: Matrix() takes them as they are, while a LayerMask needs the bit, so
// the enemies' layer 7 becomes 1u << 7 = 128.
constexpr int kHeroLayer = 6;
constexpr int kEnemyLayer = 7;
constexpr int kProjectileLayer = 11;
constexpr int kWallLayer = 15;
constexpr float kDt = 1.0f / 60.0f;
// Eight to a rank, so 40 fill five ranks. More than 48 would put a rank at z = 24, inside the
// wall, and outgrow the 48 colliders each hero's reach sensor caches.
constexpr int kEnemies = 40;

using TargetType = ProjectilePoolable::TargetType;

/// Only carries the look priority the ranged attacks copy.
class PriorityBrain final : public BaseBrain {
    BR_COMPONENT(PriorityBrain)
public:
    void DoUpdate() override {}
};

std::shared_ptr<AudioClip> Clip(const char* name) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->samples.assign(2205, 0.1f);
    return c;
}

// Clears every pair first, so only the two set below remain: projectiles meet enemies and the
// wall, but not heroes or one another.
LayerCollisionMatrix Matrix() {
    LayerCollisionMatrix m;
    for (int a = 0; a < 32; ++a)
        for (int b = 0; b < 32; ++b) m.SetCollision(a, b, false);
    m.SetCollision(kProjectileLayer, kEnemyLayer, true);
    m.SetCollision(kProjectileLayer, kWallLayer, true);
    return m;
}

// The simulated world keeps addresses of this object's own members (device, clips, recipes), so a
// battle must stay where it was built.
struct RangedBattle {
    World assets{World::Kind::Assets};
    HeadlessAudioDevice device;
    std::unique_ptr<World> world = std::make_unique<World>();
    AudioClipAsset hit{Clip("Hit")}, shoot{Clip("Shoot")};
    PoolRecipe sparkRecipe, burstRecipe, arrowRecipe, lanceRecipe, boltRecipe, fanRecipe;
    PoolingManager* pools = nullptr;

    RangedBattle() {
        RegisterUnitTypes();
        RegisterCombatTypes();
        AddStandardServices(*world, {.audio = &device, .layers = Matrix()});
        app::AddGameServices(*world);
        world->CreateObject("Sound").AddComponent<SoundManager>();
        // Attacks strike only while the level is active, and nothing here starts a level, so the
        // flag is set by hand.
        world->CreateObject("Game").AddComponent<GameManager>()->isLevelActive = true;

        Recipe(sparkRecipe, Effect("Spark", 8), 48);
        Recipe(burstRecipe, Effect("Burst", 16), 16);
        Recipe(arrowRecipe, Projectile<ProjectilePoolable>("Arrow", 0.6f, nullptr), 32);
        Recipe(lanceRecipe, Projectile<ProjectilePoolable>("Lance", 0.8f, nullptr), 48);
        Recipe(boltRecipe, Projectile<RicochetProjectilePoolable>("Bolt", 4.0f, &burstRecipe), 16);
        Recipe(fanRecipe, Projectile<ProjectilePoolable>("Feather", 0.6f, nullptr), 32);
        {
            // The recipe list is filled inside the scope, so it is complete when the scope closes.
            // The recipes themselves already have their prefabs and sizes from the calls above.
            World::BuildScope scope(*world);
            pools = world->CreateObject("Pools").AddComponent<PoolingManager>();
            for (PoolRecipe* r : {&sparkRecipe, &burstRecipe, &arrowRecipe, &lanceRecipe, &boltRecipe, &fanRecipe})
                pools->poolRecipes.emplace_back(r);
        }

        GameObject& wall = world->CreateObject("Wall");
        wall.SetLayer(kWallLayer);
        // The wall spans z 23.5 to 24.5 and stands 4 high from the ground, behind the last rank at
        // z = 20, so it stops low shots that pass between the enemies.
        wall.transform().SetPosition({0, 2, 24});
        wall.AddComponent<BoxCollider>()->size = {60, 4, 1};
        // The column comes from i % 8 and the rank from the integer division i / 8, which must
        // happen before the cast. Enemy 13 is column 5 of rank 1 and stands at x = 5 * 2 - 7 = 3,
        // z = 12 + 2 = 14.
        for (int i = 0; i < kEnemies; ++i)
            Enemy({static_cast<float>(i % 8) * 2.0f - 7.0f, 0, 12.0f + static_cast<float>(i / 8) * 2.0f});

        // Archer: straight arrows at the nearest. Lancer: three lobbed lances around the farthest.
        // Wizard: ricocheting bolts. Harpy-style fan-shooter: three straight shots ahead.
        Hero<RangedAttack>({-3, 0, 0}, arrowRecipe, BaseBrain::LookPriority::Near, [](RangedAttack& a) {
            a.cooldown = 0.1f;
            a.targetType = TargetType::Direction;
            a.travelSpeed = 8.0f;
            a.lifetime = 3.0f;
        });
        Hero<TripleLanceAttack>({-1, 0, 0}, lanceRecipe, BaseBrain::LookPriority::Far, [this](TripleLanceAttack& a) {
            a.cooldown = 0.15f;
            a.targetType = TargetType::Location;
            a.travelSpeed = 0.6f;
            a.height = 6.0f;
            // This sensor sits on an object of its own, not under the hero, so it can be placed
            // away from him. The enemy farthest from this hero is the corner one at (7, 0, 20); a
            // radius of 3 around it takes in that enemy and three neighbours, well within the 8
            // cached colliders.
            a.tripleAttackSensor = &Sensor(world->CreateObject("LanceSpot"), 3.0f, 8);
        });
        Hero<RangedAttack>({1, 0, 0}, boltRecipe, BaseBrain::LookPriority::Near, [](RangedAttack& a) {
            a.cooldown = 0.12f;
            a.targetType = TargetType::Location;
            a.travelSpeed = 1.5f;
            a.height = 3.0f;
        });
        Hero<HarpieAttack>({3, 0, 0}, fanRecipe, BaseBrain::LookPriority::Near, [](HarpieAttack& a) {
            a.cooldown = 0.1f;
            a.travelSpeed = 7.0f;
            a.lifetime = 4.0f;
            a.spread = 12.0f;
        });
    }
    // Members are destroyed in reverse order, which would take the recipes and clips before the
    // world whose objects point at them. Resetting the world first avoids that.
    ~RangedBattle() { world.reset(); }

    static void Recipe(PoolRecipe& recipe, GameObject& prefab, int size) {
        recipe.poolablePrefab = &prefab;
        recipe.startingPoolSize = size;
        recipe.poolType = PoolType::Dynamic;
    }
    /// A burst of particles that gives itself back to its pool once they are gone.
    GameObject& Effect(const char* name, int count) {
        GameObject& root = assets.CreateObject(name);
        root.AddComponent<ParticlePoolable>();
        GameObject& sparks = assets.CreateObject("Sparks", &root.transform());
        auto* ps = sparks.AddComponent<ParticleSystem>();
        ps->duration = 0.1f;
        // No steady emission: the single burst releases all its particles at once, and
        // maxParticles is exactly that number. The longest lives 0.35 s, about 21 frames, which
        // bounds how soon an effect can go back to its pool.
        ps->emissionRate = 0.0f;
        ps->bursts.push_back({});
        ps->bursts.back().count = count;
        ps->startLifetime = {0.2f, 0.35f};
        ps->maxParticles = count;
        sparks.AddComponent<Renderer>()->kind = RendererKind::Particle;
        return root;
    }
    template <class P> GameObject& Projectile(const char* name, float blast, PoolRecipe* impact) {
        GameObject& root = assets.CreateObject(name);
        root.SetLayer(kProjectileLayer);
        auto* collider = root.AddComponent<SphereCollider>();
        collider->radius = 0.2f;
        collider->isTrigger = true;
        auto* body = root.AddComponent<Rigidbody>();
        // Kinematic and without gravity, because the projectile's own routine moves it and the
        // physics must not add to that.
        body->isKinematic = true;
        body->useGravity = false;
        auto* shot = root.AddComponent<P>();
        // Both layers stop a shot, but the blast sensor below looks for enemies alone, so a shot
        // that ends at the wall harms only enemies within its blast.
        shot->projectileBlockers = LayerMask{(1u << kEnemyLayer) | (1u << kWallLayer)};
        shot->attackEffectRecipe = impact;
        GameObject& blastObject = assets.CreateObject("Blast", &root.transform());
        auto* shape = blastObject.AddComponent<SphereSensorPrimitive>();
        shape->size = blast;
        shape->colliderCacheLength = 16;
        auto* sensor = blastObject.AddComponent<UnitSensor>();
        sensor->targetLayers = LayerMask{1u << kEnemyLayer};
        sensor->sortUnitsByDistance = true;
        shot->attackSensor = sensor;
        GameObject& model = assets.CreateObject("Model", &root.transform());
        model.AddComponent<Renderer>()->kind = RendererKind::Mesh;
        return root;
    }
    void Enemy(const glm::vec3& at) {
        GameObject& g = world->CreateObject("Enemy");
        g.transform().SetPosition(at);
        g.SetLayer(kEnemyLayer);
        // Kept inactive until every field is set, so that no component starts half configured.
        g.SetActive(false);
        auto* collider = g.AddComponent<SphereCollider>();
        collider->radius = 0.5f;
        collider->center = {0, 0.9f, 0};
        // Floats near 1e9 are 64 apart, so in float arithmetic a hit of 1 damage rounds away
        // altogether, and no number of hits wears an enemy down.
        g.AddComponent<UnitCore>()->maxHP = 1.0e9f;
        GameObject& body = world->CreateObject("Body", &g.transform());
        body.AddComponent<Renderer>()->kind = RendererKind::SkinnedMesh;
        auto* vfx = g.AddComponent<UnitVFX>();
        vfx->hitSound = &hit;
        vfx->flashCount = 2;
        vfx->flashDelay = 0.1f;
        g.SetActive(true);
    }
    template <class A, class Setup>
    void Hero(const glm::vec3& at, PoolRecipe& projectile, BaseBrain::LookPriority priority, Setup&& setup) {
        GameObject& g = world->CreateObject("Hero");
        g.transform().SetPosition(at);
        g.SetLayer(kHeroLayer);
        g.SetActive(false);
        g.AddComponent<PriorityBrain>()->lookPriority = priority;
        GameObject& bow = world->CreateObject("Bow", &g.transform());
        bow.transform().localPosition = {0, 1.2f, 0.5f};
        auto* attack = g.AddComponent<A>();
        // From the outermost hero the farthest enemy is about 22.4 units away (10 across, 20
        // ahead), so a reach of 30 covers every rank.
        attack->attackSensor = &Sensor(g, 30.0f, 48);
        attack->launchOrigin = &bow;
        attack->projectile = &projectile;
        attack->damage = 1.0f;
        attack->hitSound = &hit;
        attack->attackSound = &shoot;
        attack->hitEffectRecipe = &sparkRecipe;
        // Runs after the shared fields, so it may override them, and before the hero is switched
        // on, so the attack starts with its final values.
        setup(*attack);
        g.SetActive(true);
    }
    UnitSensor& Sensor(GameObject& owner, float radius, int cache) {
        GameObject& s = world->CreateObject("Reach", &owner.transform());
        // Switched off by itself because the owner may already be active, as LanceSpot is. Under a
        // hero still being built, switching it on again takes effect only once the hero is active.
        s.SetActive(false);
        auto* shape = s.AddComponent<SphereSensorPrimitive>();
        shape->size = radius;
        shape->colliderCacheLength = cache;
        auto* sensor = s.AddComponent<UnitSensor>();
        sensor->targetLayers = LayerMask{1u << kEnemyLayer};
        sensor->sortUnitsByDistance = true;
        s.SetActive(true);
        return *sensor;
    }
    std::size_t inFlight() const {
        std::size_t n = 0;
        // Counts the four projectile pools only; sparks and bursts are left out.
        for (const PoolRecipe* r : {&arrowRecipe, &lanceRecipe, &boltRecipe, &fanRecipe}) n += pools->GetPool(r)->actives.size();
        return n;
    }
    void Frame() {
        world->Step(kDt);
        // Drops the plays the device recorded this frame. Left to pile up, the record would grow
        // with the fight, and its growth would show up as allocations.
        device.ClearPlays();
    }
};

void BM_RangedBattle(benchmark::State& state) {
    RangedBattle battle;
    for (int i = 0; i < 1200; ++i) battle.Frame(); // every pool and buffer has met its high-water mark
    std::size_t hits = 0;
    auto& units = *battle.world->service<UnitEvents>();
    // Subscribed after the warm-up, so the 20 seconds of game time above add no hits to the count.
    const auto token = units.Damaged.Subscribe([&hits](UnitCore&, float) { ++hits; });
    std::size_t allocs = 0, frames = 0, flying = 0;
    for (auto _ : state) {
        const std::size_t before = bench::AllocationCount();
        battle.Frame();
        // The difference is taken right after the frame, so the bookkeeping below stays out of it.
        allocs += bench::AllocationCount() - before;
        ++frames;
        flying += battle.inFlight();
    }
    const double n = static_cast<double>(frames);
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocs) / n);
    state.counters["projectiles_in_flight"] = benchmark::Counter(static_cast<double>(flying) / n);
    // Hits per second of game time, not of real time, so the machine's speed doesn't matter: 500
    // hits in 600 frames are 500 / (600 / 60) = 50.
    state.counters["hits_per_game_second"] = benchmark::Counter(static_cast<double>(hits) / (n * kDt));
    // The handler refers to the local hit counter, which is destroyed before the battle, so it
    // must be gone before the world is torn down.
    units.Damaged.Unsubscribe(token);
}
// With no fixed iteration count the library may call the function several times while it settles
// on one, and each call builds a new battle and warms it up again.
BENCHMARK(BM_RangedBattle)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace br::game
