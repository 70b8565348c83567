#pragma once
// The lancer's throw: a second sensor is moved onto the chosen unit and up to three lances go, one
// at each of the first three units it finds there. The sensor stays where it was put until the
// next attack moves it. Finding nobody there (its layers or shape may exclude the target) throws
// nothing, but the attack still counts as fired.
#include "combat/RangedAttack.h"

namespace br::game {

class TripleLanceAttack final : public RangedAttack {
    BR_COMPONENT(TripleLanceAttack)
public:
    /// Most lances one attack throws.
    static constexpr std::size_t kMaxLances = 3;

    static void Describe(TypeBuilder<TripleLanceAttack>& t) {
        RangedAttack::Describe(t);
        t.Field("tripleAttackSensor", &TripleLanceAttack::tripleAttackSensor);
    }

    Ref<UnitSensor> tripleAttackSensor; ///< moved to the target; finds the units around it

    void PerformAttack(const UnitList& units) override;
};

} // namespace br::game
