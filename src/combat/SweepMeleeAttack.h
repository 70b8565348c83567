#pragma once
// A swing that hurts whatever the weapon passes through: for sweepDuration seconds after firing,
// every unit that is inside the weapon sensor is struck, each once per sweep. Units that step into
// the swing late are struck when they do.
#include "combat/BaseAttack.h"

#include <vector>

namespace br::game {

class SweepMeleeAttack : public BaseAttack {
    BR_COMPONENT(SweepMeleeAttack)
public:
    static void Describe(TypeBuilder<SweepMeleeAttack>& t) {
        BaseAttack::Describe(t);
        t.Field("weaponSensor", &SweepMeleeAttack::weaponSensor);
        t.Field("sweepDuration", &SweepMeleeAttack::sweepDuration).Range(0.0, 1.0e4);
    }

    Ref<UnitSensor> weaponSensor; ///< the volume of the swinging weapon
    float sweepDuration = 0.3f;   ///< seconds the sweep lasts [>= 0]
    /// Units already struck by the current sweep (survivors only: a killed unit is gone anyway).
    std::vector<Ref<UnitCore>> attackedUnits;

    /// Starts a sweep; the sensor's list is not used, the weapon decides. A running sweep is not
    /// stopped: the new one takes over the struck list.
    void PerformAttack(const UnitList& units) override;

protected:
    void OnCreate() override;
    virtual Routine SweepRoutine();
};

} // namespace br::game
