#pragma once
// The harpy's volley: three straight shots in a horizontal fan around the way the harpy faces,
// whoever its sensor found. They fly until they touch a blocker or their lifetime runs out.
#include "combat/RangedAttack.h"

namespace br::game {

class HarpieAttack final : public RangedAttack {
    BR_COMPONENT(HarpieAttack)
public:
    static void Describe(TypeBuilder<HarpieAttack>& t) {
        RangedAttack::Describe(t);
        t.Field("spread", &HarpieAttack::spread).Range(0.0, 180.0);
    }

    float spread = 20.0f; ///< degrees between neighbouring shots of the fan [0, 180]

    /// Shots turned by -spread, 0 and +spread about the vertical axis, in that order, each a
    /// Direction flight from the origin whatever `targetType` says. The list is not used.
    void PerformAttack(const UnitList& units) override;
};

} // namespace br::game
