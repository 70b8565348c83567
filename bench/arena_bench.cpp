// One arena fight as the game plays it, from the shipped content through the catalogue: the party
// template brings the four heroes (Warrior, Ranger, Lancer, Wizard), who walk up the road into a
// shipped arenas/Arena and start it; its four waves of ten (five trolls and five harpies each,
// units/MeleeTroll and units/Harpy) are summoned by the arena's own summoning circles. Every unit
// is made too hardy to die, so the fight never ends and no wave is ever cleared: the first wave is
// summoned by the arena's start, the other three by their own SpawnEnemies a second apart, which
// is the call the arena makes when a wave is cleared. So 40 enemies stay alive together.
//
// On top of the fight's own shots (arrows, lances, bolts, feathers) the bench keeps about 100
// projectiles in flight with pooled arrows shot from the heroes at the enemies and pooled feathers
// from the enemies at the heroes, and keeps 50 pickups out, dropped around the heroes so their
// vacuums pull them in to be collected; each frame tops both up again. A pickup that no hero came
// near for 4 s is taken back, to be dropped again by a hero: the heroes hardly move in the fight,
// and else the pickups out would end up all beyond their reach and none would be collected after
// the first seconds (the collection's own work, effects and events, would be left out of the
// measured frames). The shipped coin pool is a
// Static one of 40 (a request beyond that takes back a coin still in play), so the pickups are
// all 40 coins and 10 diamonds from their own pool.
//
// The warm-up lets every wave come in and every pool and buffer reach its size: 40 s of game time,
// then on until no pool has grown for 10 s (at most 100 s in all). The fight's demand for hit
// effects and dust puffs climbs for its first 30 s or so as the crowd closes in. Forty against
// forty in one arena is denser than any level, and a dry Dynamic pool grows one copy at a time,
// so the hit-effect recipe starts this fight's pool at what it reaches (about 320 out at once),
// as a level that needed it would: the measured frames then show what the game itself allocates
// once its pools cover the demand. The measured frames are then the same steady fight; pool_growth counts
// the copies the pools still made in them, warmup_s how long the warm-up took. The floor
// (FloorBattle.h) is the same counts on Bullet and Detour alone, timed after the game's loop in
// this process, as BM_Battle's.
#include "AllocCounter.h"
#include "BattleLayout.h"
#include "FloorBattle.h"
#include "ResidentMemory.h"
#include "ThreadCpuClock.h"

#include "app/catalogue/Catalogue.h"
#include "app/catalogue/GameServices.h"
#include "arenas/ArenaController.h"
#include "arenas/ArenaEvents.h"
#include "combat/ProjectilePoolable.h"
#include "economy/loot/BaseDroppable.h"
#include "economy/loot/LootEvents.h"
#include "enemies/EnemyBrain.h"
#include "heroes/HeroUnitCore.h"
#include "heroes/PartyView.h"
#include "heroes/PlayerManager.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/services/HeadlessHaptics.h"
#include "platform/content/ContentLibrary.h"
#include "platform/core/World.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/physics/LayerCollisionMatrix.h"
#include "platform/runtime/StandardServices.h"
#include "pooling/PoolingManager.h"
#include "units/UnitCore.h"
#include "units/UnitEvents.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <malloc.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

BR_DEFINE_ALLOC_COUNTER()

namespace br::game {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kWaves = 4;
constexpr int kShotsInFlight = 100;
constexpr int kCoinsOut = 50;
constexpr int kWarmLeast = 2400, kWarmQuiet = 600, kWarmMost = 6000; ///< warm-up frames (see the top)
constexpr float kHardy = 1.0e9f; ///< everyone's health: nobody dies in the measured fight
constexpr float kShotSpeed = 20.0f, kShotLifetime = 1.1f; ///< the Ranger's arrow

/// The floor and the arena's clearing laid on it (the clearing's centre at the origin, the road in
/// from -z), the level's pools, the party up the road, and the arena with its waves below it.
std::string Scene() {
    std::ostringstream waves;
    for (int w = 0; w < kWaves; ++w) {
        waves << (w ? "," : "") << R"({"name": "Wave)" << w << R"(", "children": [)";
        for (int i = 0; i < 10; ++i) {
            // Two ranks across the far half of the clearing, trolls and harpies alternating.
            const float x = -8.0f + 1.8f * static_cast<float>(i) + 0.9f * static_cast<float>(w % 2);
            const float z = 2.0f + 1.6f * static_cast<float>(w);
            waves << (i ? "," : "") << R"({"template": ")" << (i % 2 ? "units/Harpy" : "units/MeleeTroll")
                  << R"(", "name": "W)" << w << "E" << i << R"(", "position": [)" << x << ", 0, " << z << "]}";
        }
        waves << "]}";
    }
    return R"({
  "name": "FullArena",
  "objects": [
    {"name": "Floor", "layer": "Ground", "position": [0, -0.5, 0], "components": [
      {"type": "BoxCollider", "fields": {"size": [60, 1, 80]}},
      {"type": "NavMeshSource", "fields": {"size": [60, 1, 80], "area": "Walkable"}}]},
    {"name": "Game", "components": [{"type": "GameManager"}]},
    {"name": "RNG", "components": [{"type": "RNGManager", "fields": {"seed": 1}}]},
    {"name": "Pools", "components": [{"type": "PoolingManager", "fields": {"poolRecipes": [
      "HitEffect", "DeathEffect", "UpgradeIndicator", "DustPuff", "Arrow", "Lance", "MagicBolt", "MagicBurst",
      "ShieldBreak", "Feather", "ArenaSpawner", "loot/Coin", "loot/Diamond", "loot/Heal"]}}]},
    {"template": "audio/SoundManager"},
    {"template": "level/Party", "position": [0, 0, -17],
     "overrides": [{"path": "", "components": [{"type": "PlayerManager", "fields": {
       "startingHeroes": ["Warrior", "Ranger", "Lancer", "Wizard"]}}]}]},
    {"template": "arenas/Arena", "position": [0, 0, 0],
     "overrides": [{"path": "", "components": [{"type": "ArenaController", "fields": {"waveParent": "Arena/Fight"}}]}],
     "children": [{"name": "Fight", "children": [)" +
           waves.str() + R"(]}]}
  ]
})";
}

/// The hit effects this fight has out at once at its densest, and a margin.
constexpr int kHitEffectsOut = 384;

/// Every shipped content file, with the bench's scene as the first of the build list (and the
/// hit-effect pool sized for it, see the top).
ContentFiles ShippedWithScene() {
    std::vector<ContentError> errors;
    ContentFiles files = ContentLibrary::ReadFolder(BR_CONTENT_DIR, errors);
    if (!errors.empty()) throw std::runtime_error("shipped content: " + errors.front().ToString());
    if (!ContentLibrary::AddSceneFirst(files, "FullArena", Scene()))
        throw std::runtime_error("project.json has no build list");
    auto hitEffect = nlohmann::json::parse(files.at("recipes/HitEffect.json"));
    hitEffect["startingPoolSize"] = kHitEffectsOut;
    files["recipes/HitEffect.json"] = hitEffect.dump();
    return files;
}

struct FullArena {
    // Nothing reads the plays back: like a traced session, the device keeps none (a kept log of
    // every hit sound was most of the frame's allocations).
    HeadlessAudioDevice device{{}, 2, 0};
    std::unique_ptr<ContentLibrary> lib;
    std::unique_ptr<World> world = std::make_unique<World>();
    ArenaController* arena = nullptr;
    PoolingManager* pools = nullptr;
    std::vector<Pool*> shotPools; ///< every projectile the fight shoots
    PoolRecipe* arrow = nullptr;
    PoolRecipe* feather = nullptr;
    PoolRecipe* hitEffect = nullptr;
    PoolRecipe* coin = nullptr;
    PoolRecipe* diamond = nullptr;
    Pool* coins = nullptr;
    Pool* diamonds = nullptr;
    std::vector<UnitCore*> heroes, enemies;
    bool started = false;
    int frame = 0;
    unsigned random = 2463534242u;
    long long coinsCollected = 0;

    FullArena() {
        app::RegisterEverything();
        // As the game loads content it has checked before: only the scene played is built (the
        // ten levels' scenes would be most of the resident memory measured).
        lib = ContentLibrary::LoadFiles(ShippedWithScene(), {.deferAllScenes = true});
        if (!lib->ok()) throw std::runtime_error("content: " + lib->errors().front().ToString());
        StandardServiceOptions services;
        services.audio = &device;
        services.layers = LayerCollisionMatrix::FromMasks(lib->project().collisionMatrix);
        services.tweenCapacity = static_cast<std::size_t>(lib->project().tweenCapacity);
        services.sequenceCapacity = static_cast<std::size_t>(lib->project().sequenceCapacity);
        AddStandardServices(*world, services);
        app::AddGameServices(*world);
        world->service<HeadlessHaptics>()->Keep(0); // as a session keeps none
        std::string error;
        if (!lib->InstantiateScene(0, *world, error) || !BuildNavMesh(*world, error)) throw std::runtime_error(error);
        malloc_trim(0); // as the game's scene loads do (app/StagedContent.cpp)

        arena = world->FindObjectOfType<ArenaController>();
        pools = PoolingManager::instance(*world);
        if (!arena || !pools || arena->waves.size() != kWaves) throw std::runtime_error("the arena or its waves are missing");
        for (const char* name : {"Arrow", "Lance", "MagicBolt", "Feather"})
            shotPools.push_back(pools->GetPool(Recipe(name)));
        arrow = Recipe("Arrow");
        feather = Recipe("Feather");
        hitEffect = Recipe("HitEffect");
        coin = Recipe("loot/Coin");
        coins = pools->GetPool(coin);
        diamond = Recipe("loot/Diamond");
        diamonds = pools->GetPool(diamond);

        for (const Ref<HeroUnitCore>& h : PlayerManager::instance(*world)->party) heroes.push_back(h.get());
        for (BaseArena::Wave* w : arena->waves)
            for (const Ref<EnemyBrain>& e : w->waveEnemies) enemies.push_back(e->GetComponent<UnitCore>());
        if (heroes.size() != 4) throw std::runtime_error("the party is not four heroes");
        for (UnitCore* u : heroes) Harden(*u);
        for (UnitCore* u : enemies) Harden(*u);
        world->service<ArenaEvents>()->ArenaStarted.Subscribe([this](BaseArena&) { started = true; });
        world->service<LootEvents>()->Collected.Subscribe([this](LootKind kind, float) {
            if (kind == LootKind::Coin || kind == LootKind::Diamond) ++coinsCollected;
        });
        shotsScratch.reserve(64);
        dropped.reserve(coins->copyCount() + diamonds->copyCount());
    }
    ~FullArena() { world.reset(); }

    PoolRecipe* Recipe(const char* name) const {
        auto* r = lib->Find<PoolRecipe>("recipes", name);
        if (!r || !pools->GetPool(r)) throw std::runtime_error(std::string("no pool for ") + name);
        return r;
    }
    static void Harden(UnitCore& u) {
        u.maxHP = kHardy;
        u.currentHP = kHardy;
    }

    float Uniform() {
        random ^= random << 13;
        random ^= random >> 17;
        random ^= random << 5;
        return static_cast<float>(random & 0xFFFFFFu) / static_cast<float>(0x1000000);
    }
    template <class T> T& AnyOf(const std::vector<T*>& v) {
        return *v[std::min(static_cast<std::size_t>(Uniform() * static_cast<float>(v.size())), v.size() - 1)];
    }

    int EnemiesAlive() const {
        int n = 0;
        for (const UnitCore* u : enemies) n += u->gameObject().activeInHierarchy() && u->currentHP > 0.0f ? 1 : 0;
        return n;
    }
    int ShotsInFlight() const {
        int n = 0;
        for (const Pool* p : shotPools)
            for (const StandardPoolable* s : p->actives)
                n += static_cast<const ProjectilePoolable*>(s)->flying() ? 1 : 0;
        return n;
    }
    int CoinsOut() const { return static_cast<int>(coins->actives.size() + diamonds->actives.size()); }
    /// Copies every pool of the level holds: what the pools have grown to.
    std::size_t PoolCopies() const {
        std::size_t n = 0;
        for (const auto& [recipe, pool] : pools->pools) n += pool->copyCount();
        return n;
    }

    /// Up the road along +z until the arena's trigger reports the leader, then on to the middle,
    /// as a player steering the party in would.
    void Walk() {
        UnitCore* leader = PartyView::Of(*world).activeHero.get();
        if (!leader || leader->transform().position().z > -3.0f) return;
        leader->transform().Translate({0, 0, 5.0f * kDt});
    }

    /// The three waves after the first, a second apart once the arena has started.
    void SummonTheRest() {
        static_assert(kWaves == 4);
        if (!started) return;
        for (int w = 1; w < kWaves; ++w)
            if (frame == startFrame + w * 60) arena->waves[static_cast<std::size_t>(w)]->SpawnEnemies();
    }

    void TopUpShots() {
        const std::vector<UnitCore*>& released = ReleasedEnemies();
        if (released.empty()) return;
        for (int n = ShotsInFlight(); n < kShotsInFlight; ++n) {
            const bool fromHeroes = (n % 2) == 0;
            UnitCore& from = fromHeroes ? AnyOf(heroes) : AnyOf(released);
            UnitCore& to = fromHeroes ? AnyOf(released) : AnyOf(heroes);
            auto* shot = pools->Request<ProjectilePoolable>(fromHeroes ? arrow : feather);
            if (!shot) return;
            ProjectilePoolable::LaunchParams p;
            p.targetType = ProjectilePoolable::TargetType::Direction;
            p.from = ProjectilePoolable::AimPoint(from);
            p.to = ProjectilePoolable::AimPoint(to);
            p.damage = 1.0f;
            p.speed = kShotSpeed;
            p.lifetime = kShotLifetime;
            p.hitEffect = hitEffect;
            shot->Launch(p);
        }
    }
    const std::vector<UnitCore*>& ReleasedEnemies() {
        shotsScratch.clear();
        for (UnitCore* u : enemies)
            if (u->gameObject().activeInHierarchy()) shotsScratch.push_back(u);
        return shotsScratch;
    }

    /// Coins dropped on a ring 2 to 6 units around a hero: the nearer ones land inside a hero's
    /// vacuum zone and are pulled in and collected, the others wait for a hero to come by.
    void TopUpCoins() {
        TakeBackUncollected();
        for (int n = CoinsOut(); n < kCoinsOut; ++n) {
            // Never beyond a pool's copies: a Static pool would take back one still in play.
            const bool coinLeft = coins->actives.size() < coins->copyCount();
            if (!coinLeft && diamonds->actives.size() >= diamonds->copyCount()) return;
            auto* c = pools->Request<BaseDroppable>(coinLeft ? coin : diamond);
            if (!c) return;
            const glm::vec3 at = AnyOf(heroes).transform().position();
            const float angle = Uniform() * 6.2831853f, r = 2.0f + 4.0f * Uniform();
            c->Drop(0.0f, at + glm::vec3(std::cos(angle) * r, 1.0f, std::sin(angle) * r));
            std::erase_if(dropped, [c](const Dropped& d) { return d.pickup == c; });
            dropped.push_back({c, frame});
        }
    }
    /// Forgets the pickups collected since (back inside their pool) and takes back the ones that
    /// lay uncollected for kUncollectedFrames.
    void TakeBackUncollected() {
        std::erase_if(dropped, [this](const Dropped& d) {
            if (d.pickup->insidePool) return true;
            if (frame - d.frame < kUncollectedFrames) return false;
            d.pickup->Dispose();
            return true;
        });
    }

    void Frame() {
        Walk();
        world->Step(kDt);
        if (started && startFrame < 0) startFrame = frame;
        SummonTheRest();
        TopUpShots();
        TopUpCoins();
        device.ClearPlays();
        ++frame;
    }

    int startFrame = -1;
    std::vector<UnitCore*> shotsScratch;
    struct Dropped {
        BaseDroppable* pickup;
        int frame;
    };
    static constexpr int kUncollectedFrames = 240;
    std::vector<Dropped> dropped; ///< the pickups out, oldest drop first
};

// game_us is the mean of the fight's frames alone, each timed on the wall clock (the live counts
// read between frames are left out); floor_us is the floor's mean over as many frames (at least
// 300) after a warm-up as long as the game's, timed after the game's loop on the same core.
// floor_cpu_ratio compares the thread's CPU times instead (ThreadCpuClock.h): a busy shared core
// does not move it. game_speed is game seconds per wall second of those frames. rss_mib is the process's resident
// memory once the fight is warm (the shipped content, the world and the benchmark library's own),
// rss_growth_mib how much it grew over the measured frames: a flat fight keeps it near 0.
void BM_FullArena(benchmark::State& state) {
    FullArena fight;
    int warmFrames = 0;
    for (int quiet = 0; warmFrames < kWarmMost && (warmFrames < kWarmLeast || quiet < kWarmQuiet); ++warmFrames) {
        const std::size_t copies = fight.PoolCopies();
        fight.Frame();
        quiet = fight.PoolCopies() == copies ? quiet + 1 : 0;
    }
    if (!fight.started) {
        state.SkipWithError("the party never started the arena");
        return;
    }
    const double rssWarm = bench::ResidentMiB();
    std::size_t hits = 0;
    fight.world->service<UnitEvents>()->Damaged.Subscribe([&hits](UnitCore&, float) { ++hits; });
    const long long coinsBefore = fight.coinsCollected;
    const std::size_t copiesWarm = fight.PoolCopies();
    std::size_t allocs = 0, frames = 0;
    double enemies = 0, shots = 0, coins = 0;
    std::chrono::steady_clock::duration gameTook{};
    double gameCpuUs = 0.0;
    for (auto _ : state) {
        // BR_ALLOC_TRACE=N: where the frames' allocations come from, traced from the middle of the
        // loop on, once whatever grows in the first measured frames has grown.
        if (frames == static_cast<std::size_t>(state.max_iterations / 2)) bench::ArmAllocationTrace();
        const std::size_t before = bench::AllocationCount();
        const double cpu0 = bench::ThreadCpuMicros();
        const auto t0 = std::chrono::steady_clock::now();
        fight.Frame();
        gameTook += std::chrono::steady_clock::now() - t0;
        gameCpuUs += bench::ThreadCpuMicros() - cpu0;
        allocs += bench::AllocationCount() - before;
        ++frames;
        enemies += fight.EnemiesAlive();
        shots += fight.ShotsInFlight();
        coins += fight.CoinsOut();
    }
    bench::StopAllocationTrace();
    const double rssEnd = bench::ResidentMiB();
    const double n = static_cast<double>(frames);
    const double gameUs = std::chrono::duration<double, std::micro>(gameTook).count() / n;
    state.counters["game_speed"] = static_cast<double>(kDt) * 1.0e6 / gameUs;
    state.counters["rss_mib"] = rssWarm;
    state.counters["rss_growth_mib"] = rssEnd - rssWarm;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / n;
    state.counters["pool_growth"] = static_cast<double>(fight.PoolCopies() - copiesWarm);
    state.counters["warmup_s"] = static_cast<double>(warmFrames) * kDt;
    state.counters["enemies"] = enemies / n;
    state.counters["projectiles"] = shots / n;
    state.counters["pickups"] = coins / n;
    state.counters["agents"] = fight.world->service<NavigationWorld>()->crowdAgentCount();
    state.counters["hits_per_game_second"] = static_cast<double>(hits) / (n * kDt);
    state.counters["pickups_per_game_second"] = static_cast<double>(fight.coinsCollected - coinsBefore) / (n * kDt);

    bench::BattleLayout layout;
    layout.ground = {{0.0f, -0.5f, 0.0f}, {60.0f, 1.0f, 80.0f}};
    layout.walls = {{{0.0f, 1.25f, -12.5f}, {7.0f, 2.5f, 1.0f}}, {{0.0f, 1.25f, 12.5f}, {7.0f, 2.5f, 1.0f}}}; // the gates
    bench::FloorLoad load;
    load.shots = kShotsInFlight;
    load.pickups = kCoinsOut;
    bench::FloorBattle floor(static_cast<int>(fight.heroes.size()), static_cast<int>(fight.enemies.size()), load, layout);
    for (int i = 0; i < warmFrames; ++i) floor.Frame();
    double floorCpuUs = 0.0;
    const double floorUs = floor.MeasureFrames(std::max(300, static_cast<int>(frames)), &floorCpuUs);
    state.counters["game_us"] = gameUs;
    state.counters["floor_us"] = floorUs;
    state.counters["floor_ratio"] = gameUs / floorUs;
    state.counters["floor_cpu_ratio"] = gameCpuUs / n / floorCpuUs;
    state.counters["floor_shot_hits"] = static_cast<double>(floor.shotHits());
}
BENCHMARK(BM_FullArena)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace br::game
