#pragma once
// The scorpion's decisions: an ordinary enemy that creeps while it patrols (kPatrolSpeed of its
// speed) and runs while it chases (kChaseSpeed), the pace set once on entering each state so that
// a slow or a boost taken meanwhile is not undone every frame. After every sting it breaks off:
// it stands a moment (kEvadeWindup), puts its tail glow out and runs straight away from the
// active hero for evadeDuration seconds, its sting blocked and its brain suspended throughout, so
// it cannot sting twice in a row; then the glow comes back and it patrols until its sensing finds
// someone again. With no active hero it stands still for the evade.
#include "combat/BaseAttack.h"
#include "enemies/EnemyBrain.h"
#include "platform/core/Routine.h"
#include "platform/fx/ParticleSystem.h"

namespace br::game {

class ScorpioBrain final : public EnemyBrain {
    BR_COMPONENT(ScorpioBrain)
public:
    static constexpr float kPatrolSpeed = 0.3f; ///< speed multiplier while patrolling
    static constexpr float kChaseSpeed = 1.0f;  ///< speed multiplier while chasing
    static constexpr float kEvadeWindup = 0.25f; ///< seconds standing after a sting before running

    static void Describe(TypeBuilder<ScorpioBrain>& t) {
        EnemyBrain::Describe(t);
        t.Field("tailGlow", &ScorpioBrain::tailGlow);
        t.Field("evadeDuration", &ScorpioBrain::evadeDuration).Range(0.0, 1.0e4);
    }

    Ref<ParticleSystem> tailGlow; ///< the tail's glow; out while evading
    Ref<BaseAttack> attack;       ///< the sting, on the same object, found on creation
    float evadeDuration = 1.5f;   ///< seconds of running away after a sting [>= 0]
    bool patrolling = false;      ///< the patrol pace has been applied
    bool startedChasing = false;  ///< the chase pace has been applied
    RoutineHandle evadeRoutine;

    void DoPatrol() override;
    void DoChase() override;
    /// The sting's AttackEvent: starts the evade.
    void OnAttack(const UnitList& units);

    bool evading() const { return evadeRoutine.running(); }

protected:
    void OnCreate() override;

private:
    Routine EvadeRoutine();
    void SetPace(float multiplier);
};

} // namespace br::game
