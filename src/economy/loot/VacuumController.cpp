/*
 * Pulls a dropped item towards a unit, driven by three events: a collision sets the target, the
 * completed drop allows movement, and the return to the pool clears both. Pull needs target and
 * permission together, in whichever order they came.
 */
#include "economy/loot/VacuumController.h"

#include "economy/loot/BaseDroppable.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/MathUtil.h"
#include "units/UnitCollisionSignaller.h"

namespace br::game {

void VacuumController::OnCreate() {
    if (auto* signaller = GetComponent<UnitCollisionSignaller>())
        signaller->UnitCollisionEvent.Subscribe(this, &VacuumController::OnCollision);
    if (auto* poolable = GetComponentInParent<StandardPoolable>(true))
        poolable->PoolReturnEvent.Subscribe(this, &VacuumController::OnPoolReturned);
    if (auto* droppable = GetComponentInParent<BaseDroppable>(true))
        droppable->DropCompleteEvent.Subscribe(this, &VacuumController::OnDropComplete);
}

void VacuumController::OnCollision(UnitCore& unit) {
    if (!target) target = &unit;
}

void VacuumController::OnPoolReturned() {
    // Cleared so that a reused item waits for its next drop to settle.
    canMove = false;
    target = nullptr;
}

void VacuumController::Pull() {
    UnitCore* unit = target.get();
    GameObject* pulled = item();
    if (!unit || !canMove || !pulled) return;
    const glm::vec3 aim = unit->transform().position() + math::kUp;
    // The step scales with frame time: at 20 units per second a 0.05 s frame moves up to 1 unit,
    // without overshooting the aim.
    pulled->transform().SetPosition(math::MoveTowards(transform().position(), aim, vacuumSpeed * time().deltaTime));
}

} // namespace br::game
