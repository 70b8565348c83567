#pragma once
// A melee attack without wind-up: every unit the attack sensor found is struck in the frame the
// attack fires, the same frame in which the swing starts to show.
#include "combat/BaseAttack.h"

namespace br::game {

class MeleeAttack final : public BaseAttack {
    BR_COMPONENT(MeleeAttack)
public:
    static void Describe(TypeBuilder<MeleeAttack>& t) { BaseAttack::Describe(t); }

    void PerformAttack(const UnitList& units) override;
};

} // namespace br::game
