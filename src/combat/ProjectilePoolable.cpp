#include "combat/ProjectilePoolable.h"

#include "audio/SoundManager.h"
#include "combat/CombatEvents.h"
#include "economy/TesselUtilites.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/MathUtil.h"
#include "pooling/PoolingManager.h"
#include "units/UnitCore.h"

namespace br::game {

glm::vec3 ProjectilePoolable::AimPoint(const UnitCore& unit) {
    const Transform& t = unit.transform();
    return t.position() + t.up();
}

void ProjectilePoolable::OnCreate() {
    StandardPoolable::OnCreate();
    combatEvents_ = world().service<CombatEvents>();
}

void ProjectilePoolable::Launch(const LaunchParams& param) {
    launchParams = param;
    launchRoutine.Stop();
    RoutineHandle started = StartRoutine(FlightRoutine());
    // A flight that ends in its first step may launch the next one from inside (a ricochet whose
    // first impact comes at once); that newer flight is the one to keep a handle on.
    if (!launchRoutine.running()) launchRoutine = started;
}

Routine ProjectilePoolable::FlightRoutine() {
    Transform& t = transform();
    t.SetPosition(launchParams.from);
    currentLifetime = launchParams.lifetime;
    switch (launchParams.targetType) {
    case TargetType::Location: {
        float progress = 0.0f;
        do {
            progress += time().deltaTime * launchParams.speed;
            const glm::vec3 p =
                TesselUtilites::ParabolicLerp(launchParams.from, launchParams.to, launchParams.height, progress);
            Face(p - t.position());
            t.SetPosition(p);
            co_await NextFrame{};
        } while (progress < 1.0f);
        // The frame that passed the end drew the arc's value there (slightly below `to` when t
        // overshot); the blast itself is always exactly at the aim point.
        t.SetPosition(launchParams.to);
        break;
    }
    case TargetType::Direction:
        Face(launchParams.to - launchParams.from);
        while (currentLifetime > 0.0f) {
            const float dt = time().deltaTime;
            currentLifetime -= dt;
            t.Translate(t.forward() * (launchParams.speed * dt));
            co_await NextFrame{};
        }
        break;
    default:
        // Nothing knows how to fly it: it leaves quietly, without an impact.
        co_await NextFrame{};
        launchRoutine = {};
        Dispose();
        co_return;
    }
    // Forgotten before the impact, which may start the next flight (a ricochet) whose handle
    // must not be overwritten by this one ending.
    launchRoutine = {};
    DoAttack();
}

void ProjectilePoolable::Face(const glm::vec3& direction) {
    const glm::vec3 d = math::SafeNormalize(direction);
    if (d != glm::vec3(0.0f)) transform().SetRotation(math::LookRotation(d));
}

void ProjectilePoolable::OnTriggerEnter(Component& other) {
    if (projectileBlockers.Contains(other.gameObject().layer())) DoAttack();
}

void ProjectilePoolable::DoAttack() {
    PlaceImpactEffect();
    if (UnitSensor* sensor = attackSensor.get()) {
        UnitList& units = sensor->Sense();
        for (UnitCore* unit : units) HitUnit(*unit);
        AttackEvent.Raise(units);
    }
    // The pool's return stops the flight routine (OnPoolReturn).
    Dispose();
}

void ProjectilePoolable::OnPoolReturn() {
    launchRoutine.Stop();
    launchRoutine = {};
}

void ProjectilePoolable::PlaceImpactEffect() {
    if (!attackEffectRecipe) return;
    PoolingManager* pools = PoolingManager::instance(world());
    if (pools == nullptr) return;
    if (StandardPoolable* effect = pools->Request(attackEffectRecipe))
        effect->transform().SetPosition(transform().position());
}

void ProjectilePoolable::HitUnit(UnitCore& unit, bool soundFirst) {
    unit.Damage(launchParams.damage);
    if (combatEvents_) combatEvents_->ProjectileHit.Raise(*this, unit, launchParams.damage);
    SoundManager* sound = SoundManager::instance(world());
    if (soundFirst && sound) sound->PlaySound(launchParams.hitSound, 1.0f);
    if (PoolingManager* pools = PoolingManager::instance(world()); pools && launchParams.hitEffect) {
        if (StandardPoolable* effect = pools->Request(launchParams.hitEffect))
            effect->transform().SetPosition(unit.transform().position() + glm::vec3(0.0f, kHitEffectHeight, 0.0f));
    }
    if (!soundFirst && sound) sound->PlaySound(launchParams.hitSound, 1.0f);
}

} // namespace br::game
