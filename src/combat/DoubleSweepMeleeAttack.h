#pragma once
// Two sweeps in one attack, a shield bash and then a sword cut, each with its own weapon volume.
// The animation decides when each window opens and closes (the clip's events set the two state
// flags), so the timing lives in the authored clip, not here. A unit can be struck once by each.
#include "combat/BaseAttack.h"

#include <vector>

namespace br::game {

class DoubleSweepMeleeAttack final : public BaseAttack {
    BR_COMPONENT(DoubleSweepMeleeAttack)
public:
    static void Describe(TypeBuilder<DoubleSweepMeleeAttack>& t) {
        BaseAttack::Describe(t);
        t.Field("firstWeaponSensor", &DoubleSweepMeleeAttack::firstWeaponSensor);
        t.Field("secondWeaponSensor", &DoubleSweepMeleeAttack::secondWeaponSensor);
        t.Field("firstWeaponEffect", &DoubleSweepMeleeAttack::firstWeaponEffect);
        t.Field("secondWeaponEffect", &DoubleSweepMeleeAttack::secondWeaponEffect);
    }

    Ref<UnitSensor> firstWeaponSensor;  ///< the shield's volume
    Ref<UnitSensor> secondWeaponSensor; ///< the sword's volume
    Ref<BaseCustomEffect> firstWeaponEffect;  ///< played when the shield window opens
    Ref<BaseCustomEffect> secondWeaponEffect; ///< played when the sword window opens
    std::vector<Ref<UnitCore>> attackedUnits; ///< struck by the sweep in progress
    bool firstAttackState = false;  ///< the shield window is open (set by the clip)
    bool secondAttackState = false; ///< the sword window is open (set by the clip)
    RoutineHandle attackRoutine;

    /// Replaces any attack in progress with a new one that waits for the clip's windows.
    void PerformAttack(const UnitList& units) override;

protected:
    void OnCreate() override;

private:
    Routine AttackRoutine();
    void Resolve(UnitSensor* sensor);
};

} // namespace br::game
