// A field of golems throwing at a party that keeps moving: thirty telegraphed throws charging at
// once, each indicator trailing its walking target every frame, then a lobbed boulder paired with
// its indicator, a blast, and both back in their pools, over and over. The goal for the steady
// state is no heap allocation per frame: indicators and boulders come from pools, charge routines
// from the routine frames' free list, and the release's one-unit list is sized on creation.
#include "AllocCounter.h"
#include "app/catalogue/GameServices.h"

#include "combat/CombatTypes.h"
#include "combat/GolemSkillshot.h"
#include "combat/ProjectilePoolable.h"
#include "combat/SkillshotPoolable.h"
#include "flow/GameManager.h"
#include "platform/content/PoolRecipe.h"
#include "platform/core/World.h"
#include "platform/physics/SphereCollider.h"
#include "platform/runtime/StandardServices.h"
#include "pooling/PoolingManager.h"
#include "units/SphereSensorPrimitive.h"
#include "units/UnitCore.h"
#include "units/UnitSensor.h"
#include "units/UnitTypes.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

BR_DEFINE_ALLOC_COUNTER()

namespace br::game {
namespace {

constexpr int kHeroLayer = 6;
constexpr float kDt = 1.0f / 60.0f;
constexpr int kGolems = 30;
constexpr int kHeroes = 4;

/// Starts the next throw at its hero as soon as the last one has left (the golem brain's part).
class Thrower final : public Behaviour {
    BR_COMPONENT(Thrower)
public:
    Ref<GolemSkillshot> attack;
    Ref<UnitCore> target;
    int throws = 0;

protected:
    void OnCreate() override {
        attack = GetComponent<GolemSkillshot>();
        attack->AttackEvent.Subscribe(this, &Thrower::OnThrow);
    }
    void OnUpdate() override {
        if (!attack->charging() && target) attack->StartSkillshot(*target);
    }

private:
    void OnThrow(const UnitList& /*units*/) { ++throws; }
};

struct GolemField {
    World assets{World::Kind::Assets};
    std::unique_ptr<World> world = std::make_unique<World>();
    PoolRecipe indicatorRecipe, boulderRecipe;
    PoolingManager* pools = nullptr;
    std::vector<UnitCore*> heroes;
    std::vector<Thrower*> throwers;

    GolemField() {
        RegisterUnitTypes();
        RegisterCombatTypes();
        AddStandardServices(*world, {});
        app::AddGameServices(*world);
        world->CreateObject("Game").AddComponent<GameManager>()->isLevelActive = true;

        GameObject& ring = assets.CreateObject("Indicator");
        auto* indicator = ring.AddComponent<SkillshotPoolable>();
        indicator->innerCircle = &assets.CreateObject("Charge", &ring.transform());
        indicator->fullCircle = &assets.CreateObject("Full", &ring.transform());
        indicator->fullCircle->SetActive(false);
        Recipe(indicatorRecipe, ring, kGolems * 2);
        GameObject& boulder = assets.CreateObject("Boulder");
        auto* shot = boulder.AddComponent<ProjectilePoolable>();
        GameObject& blast = assets.CreateObject("Blast", &boulder.transform());
        auto* shape = blast.AddComponent<SphereSensorPrimitive>();
        shape->size = 1.0f;
        shape->colliderCacheLength = 8;
        auto* sensor = blast.AddComponent<UnitSensor>();
        sensor->targetLayers = LayerMask{1u << kHeroLayer};
        shot->attackSensor = sensor;
        Recipe(boulderRecipe, boulder, kGolems);
        {
            World::BuildScope scope(*world);
            pools = world->CreateObject("Pools").AddComponent<PoolingManager>();
            pools->poolRecipes.emplace_back(&indicatorRecipe);
            pools->poolRecipes.emplace_back(&boulderRecipe);
        }

        for (int i = 0; i < kHeroes; ++i) {
            GameObject& g = world->CreateObject("Hero");
            g.SetLayer(kHeroLayer);
            g.AddComponent<SphereCollider>()->radius = 0.5f;
            auto* core = g.AddComponent<UnitCore>();
            core->maxHP = core->currentHP = 1.0e9f;
            heroes.push_back(core);
        }
        for (int i = 0; i < kGolems; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / kGolems;
            GameObject& g = world->CreateObject("Golem");
            g.transform().SetPosition({12.0f * std::cos(a), 0, 12.0f * std::sin(a)});
            g.SetActive(false);
            auto* attack = g.AddComponent<GolemSkillshot>();
            // Charges of 0.8 to 1.5 s, so that releases and landings spread over the frames.
            attack->cooldown = 0.8f + 0.7f * static_cast<float>(i % 7) / 6.0f;
            attack->projectile = &boulderRecipe;
            attack->skillshotIndicatorRecipe = &indicatorRecipe;
            attack->travelSpeed = 1.5f;
            attack->height = 4.0f;
            auto* thrower = g.AddComponent<Thrower>();
            thrower->target = heroes[static_cast<std::size_t>(i % kHeroes)];
            throwers.push_back(thrower);
            g.SetActive(true);
        }
    }
    ~GolemField() { world.reset(); }

    static void Recipe(PoolRecipe& recipe, GameObject& prefab, int size) {
        recipe.poolablePrefab = &prefab;
        recipe.startingPoolSize = size;
        recipe.poolType = PoolType::Dynamic;
    }
    /// The heroes walk circles, so every indicator has a gap to close each frame.
    void Frame() {
        const float t = static_cast<float>(world->time().time);
        for (int i = 0; i < kHeroes; ++i) {
            const float a = t * 1.5f + 1.5707963f * static_cast<float>(i);
            heroes[static_cast<std::size_t>(i)]->transform().SetPosition({3.0f * std::cos(a), 0, 3.0f * std::sin(a)});
        }
        world->Step(kDt);
    }
    int throws() const {
        int n = 0;
        for (const Thrower* t : throwers) n += t->throws;
        return n;
    }
};

void BM_GolemVolley(benchmark::State& state) {
    GolemField field;
    for (int i = 0; i < 600; ++i) field.Frame(); // every pool and buffer has met its high-water mark
    const int before = field.throws();
    std::size_t allocs = 0, frames = 0, telegraphs = 0;
    for (auto _ : state) {
        const std::size_t count = bench::AllocationCount();
        field.Frame();
        allocs += bench::AllocationCount() - count;
        ++frames;
        telegraphs += field.pools->GetPool(&field.indicatorRecipe)->actives.size();
    }
    const double n = static_cast<double>(frames);
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocs) / n);
    state.counters["telegraphs_shown"] = benchmark::Counter(static_cast<double>(telegraphs) / n);
    state.counters["throws_per_game_second"] = benchmark::Counter(static_cast<double>(field.throws() - before) / (n * kDt));
}
BENCHMARK(BM_GolemVolley)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace br::game
