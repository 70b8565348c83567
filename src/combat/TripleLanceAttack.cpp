/*
 * Picks a centre from the attack's own list, then lets a second sensor decide who gets a lance.
 */
#include "combat/TripleLanceAttack.h"

#include "platform/core/Transform.h"
#include "units/UnitCore.h"

#include <algorithm>

namespace br::game {

void TripleLanceAttack::PerformAttack(const UnitList& units) {
    UnitCore* target = ChooseTarget(units);
    UnitSensor* around = tripleAttackSensor.get();
    if (target == nullptr || around == nullptr) return;
    // Must come before Sense, which would otherwise search around the previous target.
    around->transform().SetPosition(target->transform().position());
    const UnitList& found = around->Sense();
    // Five units found give three lances, two give two.
    const std::size_t lances = std::min(kMaxLances, found.size());
    for (std::size_t i = 0; i < lances; ++i) LaunchProjectile(targetType, ProjectilePoolable::AimPoint(*found[i]));
}

} // namespace br::game
