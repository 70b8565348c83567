/*
 * Strikes each unit of the list it is handed, in order.
 */
#include "combat/MeleeAttack.h"

#include "units/UnitCore.h"

namespace br::game {

void MeleeAttack::PerformAttack(const UnitList& units) {
    for (UnitCore* unit : units) Strike(*unit);
}

} // namespace br::game
