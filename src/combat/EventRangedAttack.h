#pragma once
// The tier-3 wizard's shot: the attack fires as usual (cooldown, effect, sound, AttackEvent, which
// starts the cast animation) but launches nothing; the clip's release moment calls MakeAttack,
// which looks again and shoots at whoever is in reach then. The wind-up is therefore the clip's,
// and a target that walked away meanwhile is not shot at.
#include "combat/RangedAttack.h"

namespace br::game {

class EventRangedAttack final : public RangedAttack {
    BR_COMPONENT(EventRangedAttack)
public:
    static void Describe(TypeBuilder<EventRangedAttack>& t) {
        RangedAttack::Describe(t);
        t.Field("delayedAttackEffect", &EventRangedAttack::delayedAttackEffect);
    }

    Ref<BaseCustomEffect> delayedAttackEffect; ///< played when the projectile is released

    /// Nothing: the shot waits for the clip's release.
    void PerformAttack(const UnitList& units) override;
    /// The release: asks the reach sensor again; if it finds anyone, one projectile at the chosen
    /// unit and the release effect. Finding nobody, nothing happens.
    void MakeAttack();
};

} // namespace br::game
