/*
 * Adds two paces and an evade to the base enemy. Each state's first step sets its pace and clears
 * the other state's flag, so a later switch sets the pace again. An attack starts a routine that
 * blocks sensing, updates and the sting, and lifts the blocks at its end.
 */
#include "enemies/ScorpioBrain.h"

#include "heroes/PartyView.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/MathUtil.h"
#include "units/UnitMover.h"

namespace br::game {

void ScorpioBrain::OnCreate() {
    EnemyBrain::OnCreate();
    attack = GetComponent<BaseAttack>();
    if (BaseAttack* sting = attack.get()) sting->AttackEvent.Subscribe(this, &ScorpioBrain::OnAttack);
}

void ScorpioBrain::DoPatrol() {
    EnemyBrain::DoPatrol();
    if (patrolling) return;
    patrolling = true;
    startedChasing = false;
    SetPace(kPatrolSpeed);
}

void ScorpioBrain::DoChase() {
    EnemyBrain::DoChase();
    if (startedChasing) return;
    patrolling = false;
    startedChasing = true;
    SetPace(kChaseSpeed);
}

void ScorpioBrain::SetPace(float multiplier) {
    if (UnitMover* legs = mover.get()) legs->SetSpeedMultiplier(multiplier);
}

void ScorpioBrain::OnAttack(const UnitList& /*units*/) {
    // A sting during an evade replaces the running routine; the new one sets the blocks again and
    // lifts them when it ends.
    evadeRoutine.Stop();
    evadeRoutine = StartRoutine(EvadeRoutine());
}

Routine ScorpioBrain::EvadeRoutine() {
    UnitMover* legs = mover.get();
    if (legs) {
        legs->ClearPath();
        legs->lookTarget = nullptr;
    }
    SetTarget(nullptr);
    blockSensing = true;
    // SetTarget with no target keeps the chase going, so the flag is cleared after that call.
    chasing = false;
    blockUpdate = true;
    if (BaseAttack* sting = attack.get()) sting->block = true;
    co_await WaitSeconds{kEvadeWindup};

    if (ParticleSystem* glow = tailGlow.get()) glow->Stop(true, StopBehavior::StopEmitting);
    float remaining = evadeDuration;
    PartyView& party = PartyView::Of(world());
    while (remaining > 0.0f) {
        // With evadeDuration at 1.5 and frames of 0.5 s the body runs three times; at 0 it is
        // skipped.
        remaining -= time().deltaTime;
        if (const HeroUnitCore* hero = party.activeHero.get(); hero && legs) {
            const glm::vec3 away = transform().position() - hero->transform().position();
            // Height is dropped to keep the flight level: an offset of (3, 2, 4) from the hero
            // gives the direction (0.6, 0, 0.8).
            legs->SetVelocity(math::SafeNormalize(glm::vec3(away.x, 0.0f, away.z)));
        }
        co_await NextFrame{};
    }

    if (ParticleSystem* glow = tailGlow.get()) glow->Play(true);
    if (legs) legs->ClearPath();
    if (BaseAttack* sting = attack.get()) sting->block = false;
    blockSensing = false;
    blockUpdate = false;
}

} // namespace br::game
