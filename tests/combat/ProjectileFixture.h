#pragma once
// Projectile scenes: the combat fixture plus pools of two projectile templates built in code (a
// plain shot and a ricochet), each a trigger sphere on a kinematic body with a blast sensor below
// it, and a pool of impact effects. Enemies record the order in which they are hit.
#include "CombatFixture.h"

#include "combat/ProjectilePoolable.h"
#include "combat/RicochetProjectilePoolable.h"
#include "platform/physics/Rigidbody.h"

#include <string>
#include <vector>

namespace br::game::test {

inline constexpr int kProjectileLayer = 11;

struct ProjectileFixture : CombatFixture {
    using LaunchParams = ProjectilePoolable::LaunchParams;
    using TargetType = ProjectilePoolable::TargetType;

    static constexpr float kDamage = 4.0f;

    PoolRecipe shotRecipe, ricochetRecipe, impactRecipe;
    std::vector<std::string> hits; ///< names of the damaged units, in the order they were hit

    void SetUp() override {
        GameObject& boom = assets.CreateObject("Boom");
        boom.AddComponent<StandardPoolable>();
        Recipe(impactRecipe, boom);
        Recipe(shotRecipe, Template<ProjectilePoolable>("Shot", 1.5f));
        Recipe(ricochetRecipe, Template<RicochetProjectilePoolable>("Bouncer", 10.0f));
        moreRecipes.insert(moreRecipes.end(), {&shotRecipe, &ricochetRecipe, &impactRecipe});
        CombatFixture::SetUp();
    }

    /// A projectile template: trigger sphere and kinematic body on the root, blast sensor (sorted,
    /// on enemies) below it; blocked by enemies and walls.
    template <class P> GameObject& Template(const std::string& name, float blastRadius) {
        GameObject& root = assets.CreateObject(name);
        root.SetLayer(kProjectileLayer);
        auto* collider = root.AddComponent<SphereCollider>();
        collider->radius = 0.25f;
        collider->isTrigger = true;
        auto* body = root.AddComponent<Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        auto* shot = root.AddComponent<P>();
        shot->projectileBlockers = LayerMask{Mask(kEnemyLayer).bits | Mask(kWallLayer).bits};
        GameObject& blast = assets.CreateObject("Blast", &root.transform());
        auto* shape = blast.AddComponent<SphereSensorPrimitive>();
        shape->size = blastRadius;
        auto* sensor = blast.AddComponent<UnitSensor>();
        sensor->targetLayers = Mask(kEnemyLayer);
        sensor->sortUnitsByDistance = true;
        shot->attackSensor = sensor;
        return root;
    }
    static void Recipe(PoolRecipe& recipe, GameObject& prefab) {
        recipe.poolablePrefab = &prefab;
        recipe.startingPoolSize = 1; // Dynamic: it grows when a test needs more at once
        recipe.poolType = PoolType::Dynamic;
    }

    /// An enemy that writes its name into `hits` whenever it is damaged.
    UnitCore& Enemy(const std::string& name, const glm::vec3& at) {
        UnitCore& u = Unit(name, at);
        u.maxHP = u.currentHP = 100.0f;
        u.DamageEvent.Subscribe([this](UnitCore& unit, float) { hits.push_back(unit.gameObject().name); });
        return u;
    }
    template <class P = ProjectilePoolable> P& Request(PoolRecipe& recipe) {
        P* p = pools->Request<P>(&recipe);
        EXPECT_NE(p, nullptr);
        return *p;
    }
    Pool& pool(const PoolRecipe& recipe) const { return *pools->GetPool(&recipe); }
    LaunchParams Params(TargetType type, const glm::vec3& from, const glm::vec3& to, float speed) {
        LaunchParams p;
        p.targetType = type;
        p.from = from;
        p.to = to;
        p.damage = kDamage;
        p.speed = speed;
        p.hitEffect = &hitRecipe;
        p.hitSound = hitClip.get();
        return p;
    }
    static void SetBlastRadius(ProjectilePoolable& shot, float radius) {
        static_cast<SphereSensorPrimitive*>(shot.attackSensor->sensorPrimitives.at(0))->size = radius;
    }
    static bool InQueue(const Pool& pool, const StandardPoolable& p) {
        for (std::size_t i = 0; i < pool.queue().size(); ++i)
            if (pool.queue()[i] == &p) return true;
        return false;
    }
};

/// EXPECT_TRUE(Close(a, b)): the two points lie within `tolerance` of each other.
inline ::testing::AssertionResult Close(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-4f) {
    if (glm::length(a - b) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not within " << tolerance
                                         << " of (" << b.x << ", " << b.y << ", " << b.z << ")";
}

} // namespace br::game::test
