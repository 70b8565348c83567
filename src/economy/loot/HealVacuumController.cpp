/*
 * Moves the item towards a hurt target in capped steps, one for each Pull.
 */
#include "economy/loot/HealVacuumController.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/MathUtil.h"

namespace br::game {

void HealVacuumController::Pull() {
    UnitCore* unit = target.get();
    GameObject* pulled = item();
    if (!unit || !canMove || !pulled) return;
    if (!(unit->maxHP > unit->currentHP)) {
        target = nullptr;
        return;
    }
    // A frame of 0.05 s allows a step of 1 unit; MoveTowards stops at the target instead of
    // overshooting.
    pulled->transform().SetPosition(math::MoveTowards(transform().position(), unit->transform().position(), kSpeed * time().deltaTime));
}

} // namespace br::game
