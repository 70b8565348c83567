#pragma once
// Enemy scenes built in code: the hero fixture (physics, pools, navigation, the party) plus
// enemies made of the parts an enemy template carries, patrol routes and the scene's difficulty.
#include "../heroes/HeroesFixture.h"

#include "enemies/EnemiesTypes.h"
#include "enemies/EnemyBrain.h"
#include "enemies/PatrolController.h"
#include "enemies/WaypointController.h"
#include "flow/DifficultyManager.h"
#include "platform/store/Prefs.h"

#include <string>
#include <vector>

namespace br::game::test {

/// What a test enemy is made of.
struct EnemyOptions {
    glm::vec3 at{0.0f};
    float maxHP = 100.0f;
    float maxShield = 0.0f;
    float approachDistance = 1.5f;
    bool walks = true;            ///< a navigation agent; without one the test moves it by hand
    float speed = 3.5f;           ///< 0: it aims but stays where the test puts it
    Transform* route = nullptr;   ///< the patrol route's object to stand below
};

struct TestEnemy {
    UnitCore* core = nullptr;
    EnemyBrain* brain = nullptr;
    UnitMover* mover = nullptr;
    ParticleSystem* shield = nullptr;
    Renderer* body = nullptr;   ///< a skinned part of the rig
    Renderer* prop = nullptr;   ///< a mesh it carries
    Renderer* sparks = nullptr; ///< a particle renderer
    GameObject& object() const { return core->gameObject(); }
    NavMeshAgent* agent() const { return mover->navAgent(); }
};

struct EnemiesFixture : HeroesFixture {
    PoolRecipe breakRecipe; ///< the Hard shield's break effect

    void SetUp() override {
        GameObject& burst = assets.CreateObject("ShieldBurst");
        burst.AddComponent<StandardPoolable>();
        breakRecipe.poolablePrefab = &burst;
        breakRecipe.startingPoolSize = 2;
        breakRecipe.poolType = PoolType::Dynamic;
        moreRecipes.push_back(&breakRecipe);
        HeroesFixture::SetUp();
        RegisterEnemiesTypes();
    }

    /// The scene's difficulty look, with `fog` as the colour of the stored difficulty.
    DifficultyManager& Look(Difficulty d, const glm::vec4& fog = {0.3f, 0.2f, 0.1f, 0.5f}) {
        DifficultyManager::SetDifficulty(*world, d);
        GameObject& g = world->CreateObject("Difficulty");
        g.SetActive(false);
        auto* look = g.AddComponent<DifficultyManager>();
        DifficultyMaterialOverride entry;
        entry.difficulty = d;
        entry.fogColor = fog;
        look->materialOverrides.push_back(entry);
        g.SetActive(true);
        return *look;
    }

    /// An enemy built as its template would be, every part in place before any creation hook.
    TestEnemy Enemy(const std::string& name, const EnemyOptions& o = {}) {
        World::BuildScope scope(*world);
        TestEnemy e;
        GameObject& g = Object(name, o.at, kEnemyLayer, o.route);
        g.AddComponent<SphereCollider>()->radius = 0.5f;
        if (o.walks) g.AddComponent<NavMeshAgent>()->stoppingDistance = 0.0f;
        e.mover = g.AddComponent<UnitMover>();
        e.mover->moveSpeed = o.speed;
        e.brain = g.AddComponent<EnemyBrain>();
        e.brain->approachDistance = o.approachDistance;
        e.brain->shieldBreakEffect = &breakRecipe;
        e.shield = &Effect(name + "Shield", g.transform());
        e.shield->looping = true;
        e.shield->emissionRate = 200.0f;
        e.brain->shieldParticle = e.shield;
        e.body = Object(name + "Body", o.at, kEnemyLayer, &g.transform()).AddComponent<Renderer>();
        e.body->kind = RendererKind::SkinnedMesh;
        e.prop = Object(name + "Club", o.at, kEnemyLayer, &g.transform()).AddComponent<Renderer>();
        e.prop->kind = RendererKind::Mesh;
        e.sparks = e.shield->gameObject().AddComponent<Renderer>();
        e.sparks->kind = RendererKind::Particle;
        e.core = g.AddComponent<UnitCore>();
        e.core->maxHP = o.maxHP;
        e.core->maxShield = o.maxShield;
        return e;
    }

    /// A route object with a waypoint at each point (the first on the route object itself).
    PatrolController& Route(const std::vector<glm::vec3>& points, float waitDelay) {
        World::BuildScope scope(*world);
        GameObject& root = Object("Route", points.front());
        root.AddComponent<WaypointController>()->waitDelay = waitDelay;
        for (std::size_t i = 1; i < points.size(); ++i)
            Object("Waypoint" + std::to_string(i), points[i], 0, &root.transform())
                .AddComponent<WaypointController>()
                ->waitDelay = waitDelay;
        auto* route = root.AddComponent<PatrolController>();
        route->waypointParent = &root;
        return *route;
    }

    static void ExpectHeadingTo(const NavMeshAgent& agent, const glm::vec3& point) {
        ASSERT_TRUE(agent.hasDestination());
        EXPECT_NEAR(agent.destination().x, point.x, 0.05f);
        EXPECT_NEAR(agent.destination().z, point.z, 0.05f);
    }
};

} // namespace br::game::test
