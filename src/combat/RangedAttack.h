#pragma once
// An attack that shoots: it fires like every attack (same cooldown, reach sensor, effect, sound
// and AttackEvent) but, instead of striking at once, launches a pooled projectile at the chosen
// unit. The damage lands later, where and when the projectile does.
//
// The target is chosen the way the unit's brain chooses its own: the first unit of the list
// (Near) or the last (Far), copied from the brain when the attack is created. The aim point is
// taken at launch and never follows the target afterwards; launched projectiles live on by
// themselves, whatever happens to the unit that shot them.
#include "combat/BaseAttack.h"
#include "combat/ProjectilePoolable.h"
#include "units/BaseBrain.h"

#include <glm/glm.hpp>

namespace br::game {

class RangedAttack : public BaseAttack {
    BR_COMPONENT(RangedAttack)
public:
    using TargetType = ProjectilePoolable::TargetType;

    template <class C> static void Describe(TypeBuilder<C>& t) {
        BaseAttack::Describe(t);
        t.Field("launchOrigin", &RangedAttack::launchOrigin);
        t.Field("projectile", &RangedAttack::projectile);
        t.Field("targetType", &RangedAttack::targetType);
        t.Field("travelSpeed", &RangedAttack::travelSpeed).Range(1.0e-3, 1.0e4);
        t.Field("height", &RangedAttack::height).Range(-1.0e3, 1.0e3);
        t.Field("lifetime", &RangedAttack::lifetime).Range(0.0, 1.0e4);
    }

    Ref<GameObject> launchOrigin; ///< where projectiles start (the bow, the staff's tip)
    Ref<PoolRecipe> projectile;   ///< the pooled ProjectilePoolable template
    TargetType targetType = TargetType::Location;
    /// Location: flight progress per second (1 / seconds of flight); Direction: world units per
    /// second [> 0].
    float travelSpeed = 1.0f;
    float height = 0.0f;    ///< Location: twice the arc's apex above the straight line, world units
    float lifetime = 10.0f; ///< Direction: seconds of flight [>= 0]

    /// One projectile at the chosen unit's aim point. The list is never empty.
    void PerformAttack(const UnitList& units) override;

    BaseBrain::LookPriority targetingPriority() const { return targeting; }

protected:
    void OnCreate() override;

    /// The first unit (Near) or the last (Far); null for an empty list.
    UnitCore* ChooseTarget(const UnitList& units) const;
    /// Requests a projectile and launches it from the origin towards `to` with this attack's
    /// current damage and flight settings. Null when the pools have none to give.
    ProjectilePoolable* LaunchProjectile(TargetType type, const glm::vec3& to);
    glm::vec3 LaunchOriginPosition() const;

    /// Copied on creation from the brain on the same object; Near without one.
    BaseBrain::LookPriority targeting = BaseBrain::LookPriority::Near;
};

} // namespace br::game
