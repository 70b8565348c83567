/*
 * Keeps one pooled shot going through several impacts: each DoAttack spends a hit, then relaunches
 * with the previous parameters, changing only start and aim. The count and last unit carry over
 * between impacts and are reset on leaving the pool.
 */
#include "combat/RicochetProjectilePoolable.h"

#include <algorithm>

namespace br::game {

void RicochetProjectilePoolable::OnCreate() {
    ProjectilePoolable::OnCreate();
    currentRicochetCount = ricochetCount;
}

void RicochetProjectilePoolable::OnPoolLeave() {
    ProjectilePoolable::OnPoolLeave();
    currentRicochetCount = ricochetCount;
    lastTarget = nullptr;
}

void RicochetProjectilePoolable::DoAttack() {
    PlaceImpactEffect();
    UnitSensor* sensor = attackSensor.get();
    UnitList* found = sensor ? &sensor->Sense() : nullptr;
    if (found == nullptr || found->empty()) {
        Dispose();
        return;
    }
    UnitList& units = *found;
    UnitCore* hit = units.front();
    HitUnit(*hit, true);
    units.erase(units.begin());
    // With ricochetCount 3 this goes 2, 1, 0, so the third hit ends the shot.
    --currentRicochetCount;
    if (currentRicochetCount <= 0 || units.empty()) {
        Dispose();
        return;
    }
    // Not straight back to the unit hit before, unless it is the only one left to go to.
    if (units.size() >= 2)
        if (UnitCore* previous = lastTarget.get()) std::erase(units, previous);
    // Updated only after the filter above, which still needs the unit of the impact before.
    lastTarget = hit;
    LaunchParams next = launchParams;
    next.from = launchParams.to;
    next.to = AimPoint(*units.front());
    Launch(next);
}

} // namespace br::game
