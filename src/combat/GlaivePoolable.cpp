/*
 * Runs a thrown blade as two activities side by side: a flight routine carries it out, lets it
 * rest and brings it back, while the per-frame update counts down to the next cut and turns the
 * mesh. They meet in ignoreSameTargets and attackedUnits: the routine switches the flag and
 * empties the list between legs, and Cut consults both to decide who may be hurt again.
 */
#include "combat/GlaivePoolable.h"

#include "audio/SoundManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/MathUtil.h"
#include "pooling/PoolingManager.h"
#include "units/UnitCore.h"

#include <algorithm>
#include <cmath>

namespace br::game {

namespace {
// Room for this many survivors before the list has to grow; clearing it between legs keeps the
// storage.
constexpr std::size_t kReservedCut = 16;
/// Rate of the wobble's swing, radians of game time per second.
constexpr float kWobbleRate = 5.0f;
/// Degrees a second at the wobble's widest.
constexpr float kWobbleDepth = 90.0f;
} // namespace

void GlaivePoolable::OnCreate() {
    StandardPoolable::OnCreate();
    currentAttackDelay = attackDelay;
    attackedUnits.reserve(kReservedCut);
}

// A flight cut short during its rest leaves the flag down and the list filled, so both are put
// back before the next throw.
void GlaivePoolable::OnPoolLeave() {
    attackedUnits.clear();
    ignoreSameTargets = true;
}

void GlaivePoolable::OnPoolReturn() {
    // Going inside deactivates the glaive, which ends its routine anyway; the handle is dropped so
    // that `flying` reads false at once.
    flightRoutine.Stop();
    flightRoutine = {};
}

void GlaivePoolable::Launch(GameObject& returnPoint, const glm::vec3& targetPos) {
    flightRoutine.Stop();
    flightRoutine = StartRoutine(FlightRoutine(Ref<GameObject>(&returnPoint), targetPos));
}

Routine GlaivePoolable::FlightRoutine(Ref<GameObject> returnPoint, glm::vec3 targetPos) {
    Transform& t = transform();
    while (glm::distance(t.position(), targetPos) > kArrived) {
        t.SetPosition(math::MoveTowards(t.position(), targetPos, speed * time().deltaTime));
        co_await NextFrame{};
    }

    ignoreSameTargets = false;
    co_await WaitSeconds{returnDelay};
    ignoreSameTargets = true;
    // Units cut on the way out are still listed after the rest; without this they could not be
    // hurt on the way back.
    attackedUnits.clear();

    if (!returnPoint) { // the thrower died while the glaive rested
        flightRoutine = {};
        Dispose();
        co_return;
    }
    while (GameObject* hand = returnPoint.get()) {
        const glm::vec3 goal = hand->transform().position();
        // The goal is read again each frame, so the blade chases a moving hand. Written as a
        // negated comparison, a distance that is not a number ends the loop too.
        if (!(glm::distance(t.position(), goal) > kArrived)) break;
        t.SetPosition(math::MoveTowards(t.position(), goal, speed * time().deltaTime));
        co_await NextFrame{};
    }
    // Dropped before the event, so a listener that asks flying() already gets false.
    flightRoutine = {};
    ReturnedEvent.Raise(*this);
    Dispose();
}

void GlaivePoolable::OnUpdate() {
    currentAttackDelay -= time().deltaTime;
    if (currentAttackDelay < 0.0f) {
        // The overshoot is not carried over, and a frame makes at most one cut. With a delay of
        // 0.25 and frames of 0.1 s, the countdown passes 0.15 and 0.05 and cuts at -0.05, so cuts
        // come 0.3 s apart.
        currentAttackDelay = attackDelay;
        Cut();
    }
    Spin();
}

void GlaivePoolable::Cut() {
    UnitSensor* sensor = attackSensor.get();
    if (sensor == nullptr) return;
    PoolingManager* pools = PoolingManager::instance(world());
    SoundManager* sound = SoundManager::instance(world());
    for (UnitCore* unit : sensor->Sense()) {
        if (ignoreSameTargets && AlreadyCut(*unit)) continue;
        const bool killed = unit->Damage(damage);
        // Nothing is recorded during the rest, when repeated cuts are wanted, nor for a unit this
        // cut killed.
        if (ignoreSameTargets && !killed) attackedUnits.emplace_back(unit);
        if (pools && hitEffectRecipe)
            if (StandardPoolable* effect = pools->Request(hitEffectRecipe))
                effect->transform().SetPosition(unit->transform().position() + glm::vec3(0.0f, kHitEffectHeight, 0.0f));
        if (sound) sound->PlaySound(hitSound, 1.0f);
    }
}

bool GlaivePoolable::AlreadyCut(const UnitCore& unit) const {
    return std::any_of(attackedUnits.begin(), attackedUnits.end(),
                       [&unit](const Ref<UnitCore>& r) { return r.get() == &unit; });
}

void GlaivePoolable::Spin() {
    GameObject* blade = mesh.get();
    if (blade == nullptr) return;
    const float dt = time().deltaTime;
    // The sine sets a turning rate, not an angle, hence the factor dt: at 1/60 s a frame the
    // wobble adds at most 1.5 degrees, beside 18 degrees of spin.
    const float wobble = std::sin(static_cast<float>(time().time) * kWobbleRate) * dt * kWobbleDepth;
    Transform& b = blade->transform();
    // About the blade's own axes: the turn is applied after its present rotation.
    b.localRotation = b.localRotation * math::Euler({wobble, dt * kSpinRate, 0.0f});
}

} // namespace br::game
