#pragma once
// Arena scenes built in code: the loot fixture (heroes, pools, coins and diamonds, a running
// level) plus a walkable floor, the camera rig, a summoning-circle pool and level-ending arenas
// built as the shipped template is: trigger, anchor, blocker, flag and chest held high, and waves
// of dormant enemies below a wave parent.
#include "../economy/loot/LootFixture.h"

#include "arenas/ArenaController.h"
#include "arenas/ArenaEvents.h"
#include "arenas/ArenaSpawnerPoolable.h"
#include "arenas/ArenasTypes.h"
#include "course/track/CamPathFollower.h"
#include "economy/loot/ChestController.h"
#include "enemies/EnemiesTypes.h"
#include "enemies/EnemyBrain.h"
#include "platform/camera/Impulse.h"
#include "platform/nav/NavMeshObstacle.h"

#include <string>
#include <utility>
#include <vector>

namespace br::game::test {

/// One announcement of the world's ArenaEvents, with the frame it came in.
struct ArenaLine {
    std::string what;   ///< "started", "ended", "wave", "spawned"
    std::string detail; ///< wave: "<index>/<enemies>"; spawned: the enemy's name
    int frame;
    double time;
};

/// What the fixture built for one arena.
struct TestArena {
    ArenaController* arena = nullptr;
    UnitCollisionSignaller* trigger = nullptr;
    GameObject* anchor = nullptr;
    GameObject* blocker = nullptr;
    GameObject* flag = nullptr;
    ChestController* chest = nullptr;
    ParticleSystem* smoke = nullptr;
    std::vector<std::vector<UnitCore*>> waves; ///< the enemies of each wave, in order
};

struct ArenasFixture : LootFixture {
    PoolRecipe circleRecipe;
    std::unique_ptr<AudioClipAsset> summonClip = MakeClip("Summon"), chestDropClip = MakeClip("ChestDrop"),
                                    flagDropClip = MakeClip("FlagDrop");
    CamPathFollower* cam = nullptr;
    TestHero leader;
    std::vector<ArenaLine> lines;
    int frame = 0;

    void SetUp() override {
        RegisterEnemiesTypes();
        RegisterArenasTypes();
        Circle();
        LootFixture::SetUp();
        Floor();
        cam = Object("GameCamera", {0, 10, -10}).AddComponent<CamPathFollower>();
        leader = Member("Leader", HeroType::Warrior, HeroTier::T1, {0, 0, -8});
        party().activeHero = leader.core; // the party would tell its view on its first frame
        Listen();
    }

    /// Steps frames, counting them, until `seconds` more of game time have passed.
    void Run(float seconds, float dt = 1.0f / 60.0f) {
        for (int i = 0, n = static_cast<int>(seconds / dt + 0.5f); i < n; ++i) {
            ++frame;
            world->Step(dt);
        }
    }

    /// The silhouettes of a circle made from the fixture's template.
    static GameObject* trollSilhouette(StandardPoolable& c) { return Silhouette(c, 0); }
    static GameObject* harpySilhouette(StandardPoolable& c) { return Silhouette(c, 1); }
    static GameObject* Silhouette(StandardPoolable& c, std::size_t i) {
        return dynamic_cast<ArenaSpawnerPoolable&>(c).silhouetteConfigs.at(i).go.get();
    }

    /// The summoning circle's template: a circle effect and a silhouette for trolls and harpies.
    void Circle() {
        GameObject& root = Make(assets, "Circle", {});
        GameObject& glow = Make(assets, "Glow", {}, 0, &root.transform());
        glow.AddComponent<ParticleSystem>()->playOnAwake = false;
        auto* spawner = root.AddComponent<ArenaSpawnerPoolable>();
        spawner->summoningCircle = glow.GetComponent<ParticleSystem>();
        for (auto [type, name] : {std::pair{EnemyBrain::EnemyType::Troll, "TrollShape"},
                                  std::pair{EnemyBrain::EnemyType::Harpie, "HarpyShape"}}) {
            GameObject& shape = Make(assets, name, {}, 0, &root.transform());
            GameObject& part = Make(assets, std::string(name) + "Body", {}, 0, &shape.transform());
            SilhouetteConfig config;
            config.enemyType = type;
            config.go = &shape;
            config.renderers.emplace_back(part.AddComponent<Renderer>());
            spawner->silhouetteConfigs.push_back(config);
        }
        circleRecipe.poolablePrefab = &root;
        circleRecipe.startingPoolSize = 2;
        circleRecipe.poolType = PoolType::Dynamic;
        moreRecipes.push_back(&circleRecipe);
    }

    void Listen() {
        auto& events = *world->service<ArenaEvents>();
        auto line = [this](std::string what, std::string detail) {
            lines.push_back({std::move(what), std::move(detail), frame, world->time().time});
        };
        events.ArenaStarted.Subscribe([line](BaseArena&) { line("started", ""); });
        events.ArenaEnded.Subscribe([line](BaseArena&) { line("ended", ""); });
        events.WaveStarted.Subscribe([line](BaseArena&, int wave, int enemies) {
            line("wave", std::to_string(wave) + "/" + std::to_string(enemies));
        });
        events.EnemySpawned.Subscribe([line](BaseArena&, EnemyBrain& e) { line("spawned", e.gameObject().name); });
    }
    std::vector<ArenaLine> Lines(const std::string& what) const {
        std::vector<ArenaLine> out;
        for (const ArenaLine& l : lines)
            if (l.what == what) out.push_back(l);
        return out;
    }

    /// A dormant-to-be enemy below `parent` (a wave), built as its template would be.
    UnitCore& Enemy(const std::string& name, Transform& parent, glm::vec3 at,
                    EnemyBrain::EnemyType type = EnemyBrain::EnemyType::Troll) {
        GameObject& g = Object(name, at, kEnemyLayer, &parent);
        g.AddComponent<SphereCollider>()->radius = 0.5f;
        g.AddComponent<NavMeshAgent>();
        g.AddComponent<UnitMover>()->moveSpeed = 3.5f;
        g.AddComponent<EnemyBrain>()->enemyType = type;
        auto* core = g.AddComponent<UnitCore>();
        core->maxHP = 10.0f;
        return *core;
    }

    /// A level-ending arena at the origin with `wavesOf[i]` enemies in wave i.
    TestArena Arena(const std::vector<int>& wavesOf) {
        World::BuildScope scope(*world);
        TestArena a;
        GameObject& root = Object("Arena", {});
        root.AddComponent<BoxCollider>()->isTrigger = true;
        a.trigger = root.AddComponent<UnitCollisionSignaller>();
        a.trigger->collisionMask = Mask(kHeroLayer);
        root.AddComponent<ImpulseSource>();
        a.anchor = &Object("Anchor", {0, 12, -10}, 0, &root.transform());
        a.blocker = &Object("Blocker", {0, 0, 0}, 0, &root.transform());
        a.blocker->AddComponent<NavMeshObstacle>()->size = {24, 2, 1};
        a.flag = &Object("Flag", {0, 10, 4}, 0, &root.transform());
        GameObject& chestObject = Object("Chest", {0, 10, 0}, 0, &root.transform());
        chestObject.AddComponent<UnitCollisionSignaller>()->collisionMask = Mask(kHeroLayer);
        a.chest = chestObject.AddComponent<ChestController>();
        a.smoke = &Effect("Smoke", root.transform());
        GameObject& waves = Object("Waves", {}, 0, &root.transform());
        for (std::size_t w = 0; w < wavesOf.size(); ++w) {
            GameObject& wave = Object("Wave" + std::to_string(w + 1), {}, 0, &waves.transform());
            a.waves.emplace_back();
            for (int i = 0; i < wavesOf[w]; ++i)
                a.waves.back().push_back(&Enemy("W" + std::to_string(w + 1) + "E" + std::to_string(i + 1),
                                                 wave.transform(), {-2.0f + 2.0f * static_cast<float>(i), 0, 3}));
        }
        a.arena = root.AddComponent<ArenaController>();
        a.arena->summoningSound = summonClip.get();
        a.arena->summoningCircleRecipe = &circleRecipe;
        a.arena->arenaCamTransform = a.anchor;
        a.arena->waveParent = &waves;
        a.arena->navmeshObstacle = a.blocker;
        a.arena->coinPoolRecipe = &coinRecipe;
        a.arena->diamondPoolRecipe = &diamondRecipe;
        a.arena->flagTransform = a.flag;
        a.arena->chestDropSound = chestDropClip.get();
        a.arena->flagDropSound = flagDropClip.get();
        a.arena->chest = a.chest;
        a.arena->chestSmoke = a.smoke;
        return a;
    }

    /// The leader walks in: the trigger reports it as its physics contact would.
    void Enter(TestArena& a, UnitCore& unit) { a.trigger->UnitCollisionEvent.Raise(unit); }
    /// Kills every enemy of wave `w`.
    static void Clear(const TestArena& a, std::size_t w) {
        for (UnitCore* e : a.waves.at(w)) e->Damage(1000.0f);
    }
};

} // namespace br::game::test
