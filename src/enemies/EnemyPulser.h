#pragma once
// Alerts the enemies around this one: when its unit is hit (toward the party's active hero) and
// when its brain's choice of target changes (toward that unit, or none). Pulses are at least
// kPulseGap seconds of game time apart, counted from creation, so a brawl does not chain alerts
// every frame and a freshly placed enemy raises none.
//
// A pulse with no target takes the targets of the enemies it reaches: those that were chasing go
// on toward the place they last saw theirs.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "units/UnitSensor.h"

namespace br::game {

class PartyView;

class UnitCore;

class EnemyPulser final : public Behaviour {
    BR_COMPONENT(EnemyPulser)
public:
    static constexpr double kPulseGap = 3.0; ///< seconds of game time between two pulses

    static void Describe(TypeBuilder<EnemyPulser>& t) { t.Field("pulseSensor", &EnemyPulser::pulseSensor); }

    Ref<UnitSensor> pulseSensor; ///< finds the enemies to alert (required)
    double timestamp = 0.0;      ///< game time of the last pulse (creation before the first)

    /// Hands `target` (or none) to every enemy brain the sensor finds, unless the last pulse is
    /// under kPulseGap seconds old.
    void Pulse(UnitCore* target);

protected:
    void OnCreate() override;

private:
    void OnDamage(UnitCore& unit, float amount);

    PartyView* party_ = nullptr; // services outlive every object of their world
};

} // namespace br::game
