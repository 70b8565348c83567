/*
 * Turns a fired attack into one projectile: a unit is picked from one end of the list, its aim
 * point is read, and a pooled shot is filled in and launched from the origin. A missing target,
 * pool manager or pooled shot ends the attack without a launch.
 */
#include "combat/RangedAttack.h"

#include "platform/core/Transform.h"
#include "pooling/PoolingManager.h"
#include "units/UnitCore.h"

namespace br::game {

void RangedAttack::OnCreate() {
    BaseAttack::OnCreate();
    if (const BaseBrain* brain = GetComponent<BaseBrain>()) targeting = brain->lookPriority;
}

void RangedAttack::PerformAttack(const UnitList& units) {
    if (UnitCore* target = ChooseTarget(units)) LaunchProjectile(targetType, ProjectilePoolable::AimPoint(*target));
}

UnitCore* RangedAttack::ChooseTarget(const UnitList& units) const {
    if (units.empty()) return nullptr;
    // Relies on the order of the list: with units A, B, C, Far takes C and any other priority
    // takes A.
    return targeting == BaseBrain::LookPriority::Far ? units.back() : units.front();
}

glm::vec3 RangedAttack::LaunchOriginPosition() const {
    const GameObject* origin = launchOrigin.get();
    // Falls back to the attack's own position when the origin is unset or gone.
    return origin ? origin->transform().position() : transform().position();
}

ProjectilePoolable* RangedAttack::LaunchProjectile(TargetType type, const glm::vec3& to) {
    PoolingManager* pools = PoolingManager::instance(world());
    if (pools == nullptr) return nullptr;
    auto* shot = pools->Request<ProjectilePoolable>(projectile);
    if (shot == nullptr) return nullptr;
    ProjectilePoolable::LaunchParams params;
    params.targetType = type;
    params.from = LaunchOriginPosition();
    params.to = to;
    params.damage = damage;
    params.speed = travelSpeed;
    params.height = height;
    params.lifetime = lifetime;
    params.hitEffect = hitEffectRecipe;
    params.hitSound = hitSound;
    shot->Launch(params);
    return shot;
}

} // namespace br::game
