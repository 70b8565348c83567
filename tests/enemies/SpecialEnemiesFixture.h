/*
 * Sets the stage for golem and scorpion tests. SetUp builds the boulder and indicator prefabs and
 * queues their recipes, lets the base fixtures set up the world, then lays a floor and starts
 * counting poisonings. A test then calls MakeGolem, MakeScorpion or Victim, which create objects
 * in that world and hand back raw pointers or a reference into it, good only while those objects
 * live. The golem's attack and Out both identify a pool by the address of its recipe member.
 */
#pragma once
// The golem and the scorpion built in code as their templates build them: the enemy fixture plus
// a boulder and an indicator pool for the golem's throw, and units that can be poisoned.
#include "EnemiesFixture.h"

#include "combat/GolemSkillshot.h"
#include "combat/MeleeAttack.h"
#include "combat/SkillshotPoolable.h"
#include "enemies/GolemBrain.h"
#include "enemies/ScorpioBrain.h"
#include "enemies/ScorpioPoison.h"
#include "units/UnitEvents.h"

#include <map>
#include <string>

namespace br::game::test {

struct SpecialEnemiesFixture : EnemiesFixture {
    PoolRecipe boulderRecipe, indicatorRecipe;
    std::map<std::string, int> poisonings; ///< StatusApplied(Poison) per unit name

    // The order matters: Pooled adds to moreRecipes, so both prefabs must be complete before the
    // base SetUp runs, while Floor and the subscription need the world and so come after it.
    void SetUp() override {
        GameObject& boulder = assets.CreateObject("Boulder");
        auto* shot = boulder.AddComponent<ProjectilePoolable>();
        GameObject& blast = assets.CreateObject("Blast", &boulder.transform());
        blast.AddComponent<SphereSensorPrimitive>()->size = 1.0f;
        auto* sensor = blast.AddComponent<UnitSensor>();
        sensor->targetLayers = Mask(kHeroLayer);
        // The boulder carries its own blast sensor on a child object: a sphere of size 1 that
        // looks only at the hero layer.
        shot->attackSensor = sensor;
        Pooled(boulderRecipe, boulder);

        GameObject& ring = assets.CreateObject("Indicator");
        auto* indicator = ring.AddComponent<SkillshotPoolable>();
        indicator->innerCircle = &assets.CreateObject("Charge", &ring.transform());
        indicator->fullCircle = &assets.CreateObject("Full", &ring.transform());
        // The full circle starts hidden, while the charge circle is left active.
        indicator->fullCircle->SetActive(false);
        Pooled(indicatorRecipe, ring);

        EnemiesFixture::SetUp();
        Floor();
        // Counts are kept by object name, so two victims with the same name would share one entry.
        // Other status effects are ignored.
        world->service<UnitEvents>()->StatusApplied.Subscribe([this](UnitCore& u, StatusEffectController::StatusEffect s) {
            if (s == StatusEffectController::StatusEffect::Poison) ++poisonings[u.gameObject().name];
        });
    }
    // Stores the addresses of both arguments, so the recipe and the prefab must outlive the pools.
    // Calling it after the base SetUp would be too late for moreRecipes.
    void Pooled(PoolRecipe& recipe, GameObject& prefab) {
        recipe.poolablePrefab = &prefab;
        recipe.startingPoolSize = 1;
        recipe.poolType = PoolType::Dynamic;
        moreRecipes.push_back(&recipe);
    }

    struct Golem {
        GolemBrain* brain = nullptr;
        GolemSkillshot* attack = nullptr;
        UnitCore* core = nullptr;
        NavMeshAgent* agent = nullptr;
        UnitMover* mover = nullptr;
    };
    /// A golem that sees heroes 12 units away, throws from 6 with a one-second charge and a flight
    /// of half a second.
    Golem MakeGolem(const glm::vec3& at) {
        // The scope spans the whole assembly, so the creation hooks find every part in place
        // although UnitCore is added last.
        World::BuildScope scope(*world);
        Golem e;
        GameObject& g = Object("Golem", at, kEnemyLayer);
        g.AddComponent<SphereCollider>()->radius = 0.5f;
        e.agent = g.AddComponent<NavMeshAgent>();
        e.agent->stoppingDistance = 0.0f;
        e.mover = g.AddComponent<UnitMover>();
        e.mover->moveSpeed = 3.0f;
        e.brain = g.AddComponent<GolemBrain>();
        e.brain->approachDistance = 1.5f;
        // The three distances are nested: sight at 12, throw at 6, approach at 1.5. A hero placed
        // between 6 and 12 units away is therefore seen but out of throwing range.
        e.brain->attackDistance = 6.0f;
        e.brain->unitSensor = &SphereSensor("GolemSight", g.transform(), at, 12.0f, Mask(kHeroLayer));
        e.attack = g.AddComponent<GolemSkillshot>();
        e.attack->cooldown = 1.0f;
        e.attack->damage = 2.0f;
        e.attack->travelSpeed = 2.0f;
        e.attack->height = 3.0f;
        e.attack->projectile = &boulderRecipe;
        e.attack->skillshotIndicatorRecipe = &indicatorRecipe;
        e.core = g.AddComponent<UnitCore>();
        e.core->maxHP = 50.0f;
        return e;
    }

    struct Scorpion {
        ScorpioBrain* brain = nullptr;
        MeleeAttack* sting = nullptr;
        UnitCore* core = nullptr;
        UnitMover* mover = nullptr;
        ParticleSystem* glow = nullptr;
    };
    /// A scorpion of base speed 4 that sees heroes 8 units away, stings within 1.5 every half
    /// second and evades for a second.
    Scorpion MakeScorpion(const glm::vec3& at) {
        World::BuildScope scope(*world);
        Scorpion e;
        GameObject& g = Object("Scorpion", at, kEnemyLayer);
        g.AddComponent<SphereCollider>()->radius = 0.5f;
        g.AddComponent<NavMeshAgent>()->stoppingDistance = 0.0f;
        e.mover = g.AddComponent<UnitMover>();
        e.mover->moveSpeed = 4.0f;
        e.brain = g.AddComponent<ScorpioBrain>();
        // Smaller than the sting's reach of 1.5 set below, so a scorpion that has come as close as
        // it wants is already able to sting.
        e.brain->approachDistance = 1.0f;
        e.brain->evadeDuration = 1.0f;
        e.brain->unitSensor = &SphereSensor("ScorpionSight", g.transform(), at, 8.0f, Mask(kHeroLayer));
        e.glow = &Effect("TailGlow", g.transform());
        e.glow->looping = true;
        e.glow->emissionRate = 30.0f;
        e.glow->playOnAwake = true;
        e.brain->tailGlow = e.glow;
        e.sting = g.AddComponent<MeleeAttack>();
        e.sting->cooldown = 0.5f;
        e.sting->damage = 1.0f;
        e.sting->attackSensor = &SphereSensor("ScorpionReach", g.transform(), at, 1.5f, Mask(kHeroLayer));
        g.AddComponent<ScorpioPoison>();
        e.core = g.AddComponent<UnitCore>();
        e.core->maxHP = 50.0f;
        return e;
    }
    /// A plain unit on the hero layer that can be poisoned.
    UnitCore& Victim(const std::string& name, const glm::vec3& at) {
        World::BuildScope scope(*world);
        UnitCore& u = Unit(name, at, kHeroLayer);
        u.maxHP = 100.0f;
        // The status controller sits on a child object, not beside the UnitCore, so whatever
        // applies poison has to find it below the unit.
        Object(name + "Status", at, 0, &u.transform()).AddComponent<StatusEffectController>();
        return u;
    }
    // Counts the objects of a recipe now in use. The pool is dereferenced unchecked, so pass only
    // a recipe that was registered during SetUp.
    std::size_t Out(const PoolRecipe& recipe) const { return pools->GetPool(&recipe)->actives.size(); }
};

} // namespace br::game::test
