/*
 * Moves an enemy between patrol and chase, one step per DoUpdate, after OnStart has fitted its
 * health or shield to the difficulty. A sensed unit goes through SetTarget, which sets the chasing
 * flag; DoChase follows the unit, and once it is lost goes to its last known place, waits there
 * and hands back to patrol. DoPatrol walks the route to and fro, or returns to the spawn point
 * when there is no route. Unless blockUpdate is set, the chasing flag alone decides which of the
 * two runs.
 */
#include "enemies/EnemyBrain.h"

#include "flow/DifficultyManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/fx/Renderer.h"
#include "pooling/PoolingManager.h"
#include "units/UnitMover.h"

#include <vector>

namespace br::game {

namespace {
float SquaredDistance(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = a - b;
    return glm::dot(d, d);
}
} // namespace

void EnemyBrain::OnCreate() {
    BaseBrain::OnCreate();
    patrolController = GetComponentInParent<PatrolController>();
    spawnPos = transform().position();
    UnitSensedEvent.Subscribe(this, &EnemyBrain::OnUnitSensed);
    coreUnit = GetComponent<UnitCore>();
}

void EnemyBrain::OnStart() {
    if (HasRoute()) {
        const auto& waypoints = patrolController->waypoints;
        // The enemy walks the route shifted by its starting distance from the first stop: begun at
        // x = 12 beside a stop at x = 10, it makes for x = 22 when the next stop is at x = 20.
        // Enemies sharing a route thus keep their spacing.
        patrolOffset = transform().position() - waypoints.front()->transform().position();
        // An authored start beyond the route would walk off its end: start at its first stop.
        if (waypointIndex >= static_cast<int>(waypoints.size())) waypointIndex = 0;
    }
    ApplyFogColour();

    const DifficultyManager* look = DifficultyManager::instance(world());
    const Difficulty difficulty = look ? look->activeDifficulty : DifficultyManager::GetDifficulty(world());
    UnitCore* unit = coreUnit.get();
    if (unit == nullptr) return;
    if (difficulty == Difficulty::Easy) {
        unit->maxHP *= kEasyHealthShare;
        // Copied after the cut, so the enemy starts full at its reduced maximum and not above it.
        unit->currentHP = unit->maxHP;
    } else if (difficulty == Difficulty::Hard) {
        unit->currentShield = unit->maxShield;
        if (ParticleSystem* shield = shieldParticle.get()) shield->Play(true);
        unit->DamageEvent.Subscribe(this, &EnemyBrain::OnShieldDamage);
    }
}

void EnemyBrain::ApplyFogColour() {
    // The enemy takes only the scene's fog from the shared look, in a block of its own: whatever
    // block its renderers had is replaced. Particles and trails keep their colours.
    const DifficultyManager* look = DifficultyManager::instance(world());
    if (look == nullptr) return;
    static const int fogId = PropertyBlock::PropertyToID("_fogColor");
    PropertyBlock fog;
    fog.SetColor(fogId, look->difficultyMaterialOverrides.GetColor(fogId));
    std::vector<Renderer*> renderers;
    gameObject().GetComponentsInChildren(renderers);
    for (Renderer* r : renderers)
        if (r->isMeshLike() && r->enabled()) r->SetPropertyBlock(fog);
}

void EnemyBrain::OnShieldDamage(UnitCore& /*unit*/, float /*amount*/) {
    // Hits that leave some shield are ignored. The first that finds it used up plays the break,
    // and unsubscribing at the end keeps later hits from playing it again.
    if (coreUnit->currentShield > 0.0f) return;
    ParticleSystem* shield = shieldParticle.get();
    if (PoolingManager* pools = PoolingManager::instance(world()); pools && shieldBreakEffect)
        if (StandardPoolable* effect = pools->Request(shieldBreakEffect))
            effect->transform().SetPosition(shield ? shield->transform().position() : transform().position());
    if (shield) shield->Stop(true, StopBehavior::StopEmittingAndClear);
    coreUnit->DamageEvent.Unsubscribe(this, &EnemyBrain::OnShieldDamage);
}

void EnemyBrain::OnUnitSensed(UnitCore* unit) { SetTarget(unit); }

void EnemyBrain::SetTarget(UnitCore* unit) {
    sensedTarget = unit;
    // A lost unit leaves chasing and lastDestination as they were, which is what sends DoChase to
    // the last known place.
    if (unit == nullptr) return;
    lastDestination = unit->transform().position();
    chasing = true;
}

void EnemyBrain::DoUpdate() {
    if (blockUpdate) return;
    if (chasing)
        DoChase();
    else
        DoPatrol();
}

void EnemyBrain::DoChase() {
    UnitMover* legs = mover.get();
    const glm::vec3 here = transform().position();
    if (UnitCore* target = sensedTarget.get()) {
        const glm::vec3 there = target->transform().position();
        if (glm::distance(here, there) > approachDistance) {
            lastDestination = there;
            if (legs) legs->SetDestination(there);
            // This flag makes ClearPath run once on arrival instead of every frame; a target that
            // moves out of approachDistance resets it.
            pathCleared = false;
        } else if (!pathCleared) {
            if (legs) legs->ClearPath();
            pathCleared = true;
        }
        return;
    }

    if (legs) legs->SetDestination(lastDestination);
    // The wait counts down only while the enemy is within kNearSpot of the spot, so the walk there
    // takes nothing from it.
    if (!(glm::distance(here, lastDestination) < kNearSpot)) return;
    currentChaseWaitDelay -= time().deltaTime;
    if (!(currentChaseWaitDelay < 0.0f)) return;
    chasing = false;
    currentChaseWaitDelay = chaseWaitDelay;
    // The chase may have ended far from the old stop, so patrol resumes at the nearest one.
    if (HasRoute()) waypointIndex = NearestWaypointIndex();
}

void EnemyBrain::DoPatrol() {
    UnitMover* legs = mover.get();
    if (!HasRoute()) {
        if (legs) legs->SetDestination(spawnPos);
        return;
    }
    const auto& waypoints = patrolController->waypoints;
    // The index must lie within the route: OnStart resets one past the end, and AdvanceWaypoint
    // and NearestWaypointIndex produce only positions on it.
    const WaypointController* stop = waypoints[static_cast<std::size_t>(waypointIndex)].get();
    const glm::vec3 goal = stop->transform().position() + patrolOffset;
    if (glm::distance(transform().position(), goal) < kNearSpot) {
        currentWaypointDelay += time().deltaTime;
        if (currentWaypointDelay > stop->waitDelay) {
            currentWaypointDelay = 0.0f;
            AdvanceWaypoint(static_cast<int>(waypoints.size()));
            if (legs) legs->ClearPath();
        }
    } else if (legs) {
        legs->SetDestination(goal);
    }
}

// Turns round at either end without repeating the end stop: with a count of 3 the index runs 0, 1,
// 2, 1, 0, 1.
void EnemyBrain::AdvanceWaypoint(int count) {
    if (count < 2) { // a route of one stop: stay at it
        waypointIndex = 0;
        return;
    }
    if (!reverse) {
        if (++waypointIndex == count) {
            reverse = true;
            waypointIndex = count - 2;
        }
    } else if (waypointIndex == 0) {
        reverse = false;
        waypointIndex = 1;
    } else {
        --waypointIndex;
    }
}

int EnemyBrain::NearestWaypointIndex() const {
    if (!HasRoute()) return 0;
    const glm::vec3 here = transform().position();
    int nearest = 0;
    float best = 999999.0f;
    const auto& waypoints = patrolController->waypoints;
    for (std::size_t i = 0; i < waypoints.size(); ++i) {
        // Squared distances sort the stops in the same order as true ones, 3 and 4 becoming 9 and
        // 16, without taking a root.
        const float d = SquaredDistance(here, waypoints[i]->transform().position());
        if (d < best) { // strictly: the first of equals stays
            best = d;
            nearest = static_cast<int>(i);
        }
    }
    return nearest;
}

// An empty route counts as none, because callers go on to use front() or an index into the
// waypoints.
bool EnemyBrain::HasRoute() const {
    const PatrolController* route = patrolController.get();
    return route != nullptr && !route->waypoints.empty();
}

} // namespace br::game
