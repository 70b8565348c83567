/*
 * Each attack starts a coroutine that senses the weapon's volume once a frame and strikes units
 * not yet listed in attackedUnits.
 */
#include "combat/SweepMeleeAttack.h"

#include "platform/core/Time.h"
#include "units/UnitCore.h"

#include <algorithm>

namespace br::game {

namespace {
// Room set aside up front, not a limit: the list can still grow.
constexpr std::size_t kReservedStruck = 16;
}

void SweepMeleeAttack::OnCreate() {
    BaseAttack::OnCreate();
    attackedUnits.clear();
    attackedUnits.reserve(kReservedStruck);
}

void SweepMeleeAttack::PerformAttack(const UnitList& /*units*/) { StartRoutine(SweepRoutine()); }

Routine SweepMeleeAttack::SweepRoutine() {
    attackedUnits.clear();
    float elapsed = 0.0f;
    while (elapsed < sweepDuration) {
        // Counted before the test repeats: with 0.2 s frames a 0.3 s sweep senses twice, at 0.2
        // and 0.4. A zero duration never senses.
        elapsed += time().deltaTime;
        if (weaponSensor) {
            for (UnitCore* unit : weaponSensor->Sense()) {
                const bool struck = std::any_of(attackedUnits.begin(), attackedUnits.end(),
                                                [unit](const Ref<UnitCore>& r) { return r.get() == unit; });
                if (struck) continue;
                if (!Strike(*unit, true)) attackedUnits.emplace_back(unit);
            }
        }
        co_await NextFrame{};
    }
}

} // namespace br::game
