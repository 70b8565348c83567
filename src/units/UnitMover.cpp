#include "units/UnitMover.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/MathUtil.h"
#include "platform/nav/NavMeshAgent.h"
#include "units/BaseBrain.h"
#include "units/UnitCore.h"

#include <cassert>

namespace br::game {

void UnitMover::OnCreate() {
    agent = GetComponent<NavMeshAgent>();
    if (agent) {
        agent->speed = moveSpeed;
        agent->angularSpeed = rotationSpeed;
        // Only UpdateRotation turns the body: a unit faces its target even when it walks sideways.
        agent->updateRotation = false;
    }
    brain = GetComponent<BaseBrain>();
    if (brain) brain->UnitSensedEvent.Subscribe(this, &UnitMover::OnUnitSensed);
}

void UnitMover::SetSpeed(float speed) {
    moveSpeed = moveSpeedMultiplier * speed;
    if (agent) agent->speed = moveSpeed;
}

void UnitMover::SetSpeedMultiplier(float multiplier) {
    assert(moveSpeedMultiplier != 0.0f && multiplier != 0.0f && "the base speed is moveSpeed / multiplier: never 0");
    const float base = moveSpeed / moveSpeedMultiplier;
    moveSpeedMultiplier = multiplier;
    SetSpeed(base);
}

void UnitMover::SetVelocity(const glm::vec3& velocity) {
    if (agent) agent->SetVelocity(velocity * moveSpeed);
}

glm::vec3 UnitMover::GetVelocity() const { return agent ? agent->velocity() : glm::vec3(0.0f); }

void UnitMover::SetDestination(const glm::vec3& pos) {
    if (agent) agent->SetDestination(pos);
}

void UnitMover::ClearPath() {
    if (agent) agent->ResetPath();
}

void UnitMover::Warp(const glm::vec3& pos) {
    if (agent) agent->Warp(pos);
}

void UnitMover::OnUnitSensed(UnitCore* unit) { lookTarget = unit ? &unit->gameObject() : nullptr; }

void UnitMover::UpdateRotation() {
    Transform& body = transform();
    glm::vec3 dir = lookTarget ? lookTarget->transform().position() - body.position() : GetVelocity();
    dir.y = 0.0f;
    const float length = glm::length(dir);
    // Too short to give a heading: the body keeps the one it has.
    if (!(length > 1e-5f)) return;
    dir /= length;
    const glm::quat desired = math::LookRotation(dir, math::kUp);
    body.SetRotation(math::RotateTowards(body.rotation(), desired, rotationSpeed * time().deltaTime));
}

} // namespace br::game
