#pragma once
// A shot that bounces from unit to unit: each impact damages only the unit nearest to it (the
// first its blast sensor reports, so the sensor should sort by distance), then the shot flies on
// from the point it aimed at to the next unit, until it has hit `ricochetCount` times or finds
// nobody left. It does not bounce straight back to the unit it hit before unless that unit is
// the only other one around.
//
// Unlike a plain projectile it raises no AttackEvent: each hit is one unit, not a blast.
#include "combat/ProjectilePoolable.h"
#include "units/UnitCore.h"

namespace br::game {

class RicochetProjectilePoolable final : public ProjectilePoolable {
    BR_COMPONENT(RicochetProjectilePoolable)
public:
    static void Describe(TypeBuilder<RicochetProjectilePoolable>& t) {
        ProjectilePoolable::Describe(t);
        t.Field("ricochetCount", &RicochetProjectilePoolable::ricochetCount).Range(1, 1000);
    }

    /// Units one shot damages in all [>= 1].
    int ricochetCount = 3;

    /// Hits the nearest unit and flies on to the next one, or goes back to the pool.
    void DoAttack() override;

    int hitsLeft() const { return currentRicochetCount; }
    UnitCore* previousTarget() const { return lastTarget.get(); }

protected:
    void OnCreate() override;
    /// A shot handed out starts with every hit ahead of it and nobody hit before.
    void OnPoolLeave() override;

    int currentRicochetCount = 3;
    /// The unit damaged by the previous hit; reads as none once that unit is destroyed.
    Ref<UnitCore> lastTarget;
};

} // namespace br::game
