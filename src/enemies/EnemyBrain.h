#pragma once
// An ordinary enemy's decisions: patrol a route (or go home) until it has a target, then chase it
// to within approachDistance, or to where it was last seen once it is lost. Attacking is not the
// brain's job: the enemy's attack strikes whatever its own sensor finds; the brain only brings the
// enemy there.
//
// - Targets come from the brain's own sensing (UnitSensedEvent), from an alert pulse of a nearby
//   enemy, or from the arena that releases it (SetTarget). Losing the target never ends the chase
//   at once: the enemy walks to the last seen place and gives up after it has spent
//   chaseWaitDelay seconds of frames within kNearSpot of it, resuming its route from the waypoint
//   nearest to where it stands.
// - The difficulty is applied on the enemy's first frame (an enemy of an arena wave first runs
//   when the arena releases it): the scene's fog colour on every difficulty, three quarters of
//   the authored health on Easy, a full shield shown by shieldParticle on Hard, which breaks once,
//   with shieldBreakEffect, on the hit that empties it.
// - Derived brains replace DoChase or DoPatrol and call back into these, and suspend both with
//   blockUpdate during their special moves (sensing and SetTarget go on meanwhile).
#include "enemies/PatrolController.h"
#include "platform/content/PoolRecipe.h"
#include "platform/core/Reflection.h"
#include "platform/fx/ParticleSystem.h"
#include "units/BaseBrain.h"
#include "units/UnitCore.h"

#include <glm/glm.hpp>

namespace br::game {

class EnemyBrain : public BaseBrain {
    BR_COMPONENT(EnemyBrain)
public:
    enum class EnemyType : int { Troll = 0, Golem = 1, Centaur = 2, Scorpio = 3, Harpie = 4 };

    /// World units from a waypoint or a last seen place within which the enemy counts as there.
    static constexpr float kNearSpot = 1.0f;
    /// Easy enemies start full at this share of their authored health.
    static constexpr float kEasyHealthShare = 0.75f;

    template <class C> static void Describe(TypeBuilder<C>& t) {
        BaseBrain::Describe(t);
        t.Field("shieldParticle", &EnemyBrain::shieldParticle);
        t.Field("shieldBreakEffect", &EnemyBrain::shieldBreakEffect);
        t.Field("enemyType", &EnemyBrain::enemyType);
        t.Field("approachDistance", &EnemyBrain::approachDistance).Range(0.0, 1.0e4);
        t.Field("waypointIndex", &EnemyBrain::waypointIndex).Range(0, 1 << 20);
        t.Field("reverse", &EnemyBrain::reverse);
    }

    Ref<ParticleSystem> shieldParticle; ///< the shield's visual, played on Hard (required there)
    Ref<PoolRecipe> shieldBreakEffect;  ///< requested once where the Hard shield breaks
    EnemyType enemyType = EnemyType::Troll;
    float approachDistance = 1.5f; ///< world units: the chase stops closing in this near [>= 0]

    Ref<PatrolController> patrolController; ///< nearest on the object or above it; none: go home
    glm::vec3 spawnPos{0.0f};    ///< position on creation: the home of an enemy without a route
    /// First-frame position minus waypoint 0's, added to every waypoint: walkers sharing a route
    /// keep their places on it.
    glm::vec3 patrolOffset{0.0f};
    Ref<UnitCore> coreUnit;      ///< the enemy's own unit, on the same object

    int waypointIndex = 0;       ///< the waypoint being walked to; starts as authored
    bool reverse = false;        ///< walking the route backwards
    float currentWaypointDelay = 0.0f; ///< seconds spent so far at the current waypoint
    glm::vec3 lastDestination{0.0f};   ///< where the target was last seen
    float currentChaseWaitDelay = 2.0f; ///< seconds left before a lost target is given up
    float chaseWaitDelay = 2.0f;        ///< what that countdown starts from again
    bool pathCleared = false;    ///< the agent was stopped inside approachDistance (done once)

    /// Gives the brain a target, or none. A unit starts (or goes on with) the chase toward it;
    /// none keeps the chase going toward the last seen place.
    virtual void SetTarget(UnitCore* unit);
    /// The own UnitSensedEvent: forwards to SetTarget.
    void OnUnitSensed(UnitCore* unit);
    /// The unit's DamageEvent, on Hard until the shield breaks.
    void OnShieldDamage(UnitCore& unit, float amount);

    void DoUpdate() override;
    /// One step of the patrol: along the route back and forth, or home.
    virtual void DoPatrol();
    /// One step of the chase: toward the target, or to its last seen place and then back to patrol.
    virtual void DoChase();

    bool isChasing() const { return chasing; }
    /// The index of the waypoint nearest to the enemy, by the waypoints' own positions (the
    /// offset left out); the first of equals. 0 without a route.
    int NearestWaypointIndex() const;

protected:
    void OnCreate() override;
    /// The route's offset and the difficulty; derived brains with a first frame of their own call it.
    void OnStart() override;

    bool chasing = false;
    bool blockUpdate = false; ///< set by derived brains: neither patrol nor chase while it is

private:
    bool HasRoute() const;
    void AdvanceWaypoint(int count);
    void ApplyFogColour();
};

} // namespace br::game

template <>
struct br::EnumNames<br::game::EnemyBrain::EnemyType> {
    using E = br::game::EnemyBrain::EnemyType;
    static constexpr std::pair<E, const char*> members[] = {
        {E::Troll, "Troll"}, {E::Golem, "Golem"}, {E::Centaur, "Centaur"}, {E::Scorpio, "Scorpio"}, {E::Harpie, "Harpie"}};
};
