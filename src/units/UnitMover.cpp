#include "units/UnitMover.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/MathUtil.h"
#include "platform/nav/NavMeshAgent.h"
#include "units/BaseBrain.h"
#include "units/UnitCore.h"

#include <algorithm>
#include <cassert>
#include <cmath>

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
    const float maxDegrees = rotationSpeed * time().deltaTime;
    const glm::quat now = body.rotation();
    if (now.x != 0.0f || now.z != 0.0f) {
        // Tilted by someone else: the general turn, which also rights it.
        body.SetRotation(math::RotateTowards(now, math::LookRotation(dir, math::kUp), maxDegrees));
        return;
    }
    // Upright, as units are: a turn about the vertical is a change of yaw, no quaternion algebra.
    const float yaw = 2.0f * std::atan2(now.y, now.w);
    float turn = std::remainder(std::atan2(dir.x, dir.z) - yaw, 2.0f * glm::pi<float>());
    const float maxTurn = glm::radians(std::max(0.0f, maxDegrees));
    turn = std::clamp(turn, -maxTurn, maxTurn);
    const float half = 0.5f * (yaw + turn);
    body.SetRotation(glm::quat(std::cos(half), 0.0f, std::sin(half), 0.0f));
}

} // namespace br::game
