/*
 * Launches three shots, turning the forward vector by -1, 0 and +1 times spread.
 */
#include "combat/HarpieAttack.h"

#include "platform/core/Transform.h"
#include "platform/math/MathUtil.h"

namespace br::game {

void HarpieAttack::PerformAttack(const UnitList& /*units*/) {
    const glm::vec3 forward = transform().forward();
    for (int k = -1; k <= 1; ++k) {
        const glm::vec3 d = math::AngleAxis(spread * static_cast<float>(k), math::kUp) * forward;
        // A Direction flight takes only its heading from this point, so the short offset does not
        // limit its range.
        LaunchProjectile(TargetType::Direction, LaunchOriginPosition() + d);
    }
}

} // namespace br::game
