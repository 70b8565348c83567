// The boss arena as the game plays it, from the shipped content through the catalogue: the
// three-hero party walks up the road into a shipped arenas/BossArena, whose flag wakes the boss
// (units/Boss). Everyone is made too hardy to die, and each frame tops the barrage up to its
// largest authored count (rockBarrageRange.y − 1 rocks charging or falling at once), so the
// measured frames always hold a full barrage in the air.
//
// BM_BossBarrage measures the fight with the boss awake (its own throws and barrages go on, the
// heroes stand in front of it and hit it). BM_BossBroken kills the boss first and measures after its death clip and
// fracture, with its stones as live rigid bodies lying where they fell and a full barrage still
// coming down (rocks without a thrower, which always fall: a dead boss's own rocks vanish).
// The warm-up lets every pool reach its size; allocs_per_frame should be 0 after it.
#include "AllocCounter.h"

#include "app/catalogue/Catalogue.h"
#include "app/catalogue/GameServices.h"
#include "arenas/BossArena.h"
#include "combat/RockBarragePoolable.h"
#include "enemies/BossBrain.h"
#include "enemies/BossEvents.h"
#include "heroes/HeroUnitCore.h"
#include "heroes/PartyView.h"
#include "heroes/PlayerManager.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/content/ContentLibrary.h"
#include "platform/core/World.h"
#include "platform/nav/NavigationWorld.h"
#include "flow/GameManager.h"
#include "platform/physics/LayerCollisionMatrix.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/StandardServices.h"
#include "platform/services/HeadlessHaptics.h"
#include "pooling/PoolingManager.h"
#include "units/UnitCore.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

BR_DEFINE_ALLOC_COUNTER()

namespace br::game {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kHardy = 1.0e9f;

std::string Scene() {
    return R"({
  "name": "BossBench",
  "objects": [
    {"name": "Floor", "layer": "Ground", "position": [0, -0.5, 0], "components": [
      {"type": "BoxCollider", "fields": {"size": [60, 1, 80]}},
      {"type": "NavMeshSource", "fields": {"size": [60, 1, 80], "area": "Walkable"}}]},
    {"name": "Game", "components": [{"type": "GameManager"}]},
    {"name": "RNG", "components": [{"type": "RNGManager", "fields": {"seed": 1}}]},
    {"name": "Pools", "components": [{"type": "PoolingManager", "fields": {"poolRecipes": [
      "HitEffect", "DeathEffect", "DustPuff", "Arrow", "Lance", "MagicBolt", "MagicBurst", "ShieldBreak",
      "Skillshot", "BossRock", "BarrageRock", "loot/Coin", "loot/Diamond", "loot/Heal"]}}]},
    {"template": "audio/SoundManager"},
    {"template": "level/Party", "position": [0, 0, -17],
     "overrides": [{"path": "", "components": [{"type": "PlayerManager", "fields": {
       "startingHeroes": ["Warrior", "Ranger", "Lancer"]}}]}]},
    {"template": "arenas/BossArena", "position": [0, 0, 0]}
  ]
})";
}

ContentFiles ShippedWithScene() {
    std::vector<ContentError> errors;
    ContentFiles files = ContentLibrary::ReadFolder(BR_CONTENT_DIR, errors);
    if (!errors.empty()) throw std::runtime_error("shipped content: " + errors.front().ToString());
    if (!ContentLibrary::AddSceneFirst(files, "BossBench", Scene()))
        throw std::runtime_error("project.json has no build list");
    return files;
}

struct BossFight {
    HeadlessAudioDevice device{{}, 2, 0}; // keeps no log, as a traced session
    std::unique_ptr<ContentLibrary> lib;
    std::unique_ptr<World> world = std::make_unique<World>();
    BossArena* arena = nullptr;
    BossBrain* boss = nullptr;
    PoolingManager* pools = nullptr;
    PoolRecipe* barrage = nullptr;
    Pool* barrageRocks = nullptr;
    std::vector<UnitCore*> heroes;
    int fullBarrage = 0;
    bool woke = false, died = false;

    BossFight() {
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
        arena = world->FindObjectOfType<BossArena>();
        pools = PoolingManager::instance(*world);
        if (!arena || !arena->boss || !pools) throw std::runtime_error("the boss arena or its boss is missing");
        boss = arena->boss.get();
        // The level runs, as after the entry's start: attacks strike and the boss decides only then.
        if (GameManager* game = GameManager::instance(*world)) game->StartGame();
        barrage = lib->Find<PoolRecipe>("recipes", "BarrageRock");
        barrageRocks = barrage ? pools->GetPool(barrage) : nullptr;
        if (!barrageRocks) throw std::runtime_error("no barrage rock pool");
        fullBarrage = static_cast<int>(std::lround(boss->rockBarrageRange.y)) - 1;
        for (const Ref<HeroUnitCore>& h : PlayerManager::instance(*world)->party) heroes.push_back(h.get());
        auto* events = world->service<BossEvents>();
        events->BossWoke.Subscribe([this](BossBrain&) { woke = true; });
        events->BossDied.Subscribe([this](BossBrain&) { died = true; });
        boss->coreUnit->DamageEvent.Subscribe([this](UnitCore&, float) { ++hitsOnBoss; });
    }
    ~BossFight() { world.reset(); }

    void Harden() {
        for (UnitCore* u : heroes) u->maxHP = u->currentHP = kHardy;
    }
    /// A first hit on each hero in the warm-up: its hit flash sets its renderers' property blocks
    /// up once, which a rock of the measured frames would otherwise be the first to do.
    void FlashEveryHero() {
        for (UnitCore* u : heroes) u->Damage(1.0f);
    }
    /// Up the road, past the trigger, to stand in front of the boss, where the heroes fight it.
    void Walk() {
        UnitCore* leader = PartyView::Of(*world).activeHero.get();
        if (!leader || leader->transform().position().z > 3.0f) return;
        leader->transform().Translate({0, 0, 5.0f * kDt});
    }
    /// Keeps `fullBarrage` rocks out: the boss's own while it lives, thrower-less ones after.
    void TopUpBarrage() {
        if (!woke) return;
        while (static_cast<int>(barrageRocks->actives.size()) < fullBarrage) {
            if (!boss->dead) {
                boss->TriggerBarrage();
                continue;
            }
            auto* rock = pools->Request<RockBarragePoolable>(barrage);
            if (!rock) return;
            const float x = -8.0f + 16.0f * Uniform(), z = -6.0f + 12.0f * Uniform();
            rock->MakeAttack({x, BossBrain::kBarrageHeight, z});
        }
    }
    float Uniform() {
        random ^= random << 13;
        random ^= random >> 17;
        random ^= random << 5;
        return static_cast<float>(random & 0xFFFFFFu) / static_cast<float>(0x1000000);
    }
    void Frame() {
        Walk();
        world->Step(kDt);
        TopUpBarrage();
        device.ClearPlays();
    }
    int HitsOnBoss() const { return hitsOnBoss; }
    int hitsOnBoss = 0;
    int LiveBodies() const {
        int n = 0;
        for (const Ref<Rigidbody>& rb : boss->rbs) n += rb && !rb->isKinematic && rb->inWorld() ? 1 : 0;
        return n;
    }
    unsigned random = 2463534242u;
};

void Measure(benchmark::State& state, BossFight& fight) {
    std::size_t allocs = 0, frames = 0;
    const int hitsBefore = fight.HitsOnBoss();
    double rocks = 0;
    std::chrono::steady_clock::duration took{};
    for (auto _ : state) {
        if (frames == static_cast<std::size_t>(state.max_iterations / 2)) bench::ArmAllocationTrace();
        const std::size_t before = bench::AllocationCount();
        const auto t0 = std::chrono::steady_clock::now();
        fight.Frame();
        took += std::chrono::steady_clock::now() - t0;
        allocs += bench::AllocationCount() - before;
        ++frames;
        rocks += static_cast<double>(fight.barrageRocks->actives.size());
    }
    bench::StopAllocationTrace();
    const double n = static_cast<double>(frames);
    state.counters["game_us"] = std::chrono::duration<double, std::micro>(took).count() / n;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / n;
    state.counters["barrage_rocks"] = rocks / n;
    state.counters["live_bodies"] = fight.LiveBodies();
    state.counters["boss_hits_per_game_second"] = static_cast<double>(fight.HitsOnBoss() - hitsBefore) / (n * kDt);
}

void BM_BossBarrage(benchmark::State& state) {
    BossFight fight;
    fight.Harden();
    for (int i = 0; i < 900 && !fight.woke; ++i) fight.Frame();
    if (!fight.woke) return state.SkipWithError("the boss never woke");
    fight.boss->coreUnit->maxHP = fight.boss->coreUnit->currentHP = kHardy;
    fight.FlashEveryHero();
    fight.boss->coreUnit->Damage(1.0f);
    // Throws, barrages and every pool grown; the heroes' contacts with the boss, its rocks and one
    // another reach their most, so the physics' contact lists have grown too.
    for (int i = 0; i < 3600; ++i) fight.Frame();
    Measure(state, fight);
}
BENCHMARK(BM_BossBarrage)->Unit(benchmark::kMicrosecond);

void BM_BossBroken(benchmark::State& state) {
    BossFight fight;
    fight.Harden();
    for (int i = 0; i < 900 && !fight.woke; ++i) fight.Frame();
    if (!fight.woke) return state.SkipWithError("the boss never woke");
    for (int i = 0; i < 120; ++i) fight.Frame();
    fight.boss->coreUnit->Damage(1.0e6f);
    for (int i = 0; i < 600 && !fight.died; ++i) fight.Frame();
    if (!fight.died) return state.SkipWithError("the death clip never ended");
    fight.FlashEveryHero();
    for (int i = 0; i < 600; ++i) fight.Frame(); // the fracture, the stones' fall, every pool grown
    if (fight.LiveBodies() == 0) return state.SkipWithError("no stone turned into a live body");
    Measure(state, fight);
}
BENCHMARK(BM_BossBroken)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace br::game
