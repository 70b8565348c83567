#pragma once
// The golem's telegraphed throw. It is a ranged attack that never fires by its own countdown: the
// golem's brain starts it on a target, and for one cooldown a ground indicator trails that target
// (catching up by the fraction frame delta × kTrackRate of the gap each frame, so a walking hero
// drags the circle behind it) while its inner disc grows. Then a boulder is lobbed at the
// indicator's point and the indicator, full, stays under it until it lands. A hero that keeps
// walking leaves the circle before the blow; one that stands still is struck.
//
// Contracts:
// - StartSkillshot stops a charge in progress (its indicator goes back to the pool) and starts a
//   new one, whose first frame of charge counts at once (the caller's frame delta).
// - The release comes in the first frame after the charge reached the full cooldown: the disc is
//   seen full for one frame. It launches one projectile with this attack's settings at the aim
//   point, pairs the indicator with it, plays the attack's effect and sound, raises AttackEvent
//   with a one-unit list (the target) and CombatEvents::SkillshotReleased (this object, the aim).
// - A target gone before the release (dead, its object destroyed) breaks the charge:
//   SkillshotBreakEvent, the indicator back to its pool, nothing thrown.
// - The golem's death, or its object going inactive, ends a charge in progress and gives its
//   indicator back; a boulder already thrown lands anyway, and its indicator with it.
// - The live indicators are the active members of the indicator recipe's pool (the "Skillshot"
//   pool of the level): whatever must keep out of them (the road player) reads them there.
#include "combat/RangedAttack.h"
#include "combat/SkillshotPoolable.h"
#include "platform/core/Routine.h"

#include <glm/glm.hpp>

namespace br::game {

class CombatEvents;

class GolemSkillshot final : public RangedAttack {
    BR_COMPONENT(GolemSkillshot)
public:
    /// Per second: how quickly the aim closes the gap to the target's feet.
    static constexpr float kTrackRate = 5.0f;

    static void Describe(TypeBuilder<GolemSkillshot>& t) {
        RangedAttack::Describe(t);
        t.Field("skillshotIndicatorRecipe", &GolemSkillshot::skillshotIndicatorRecipe);
    }

    Ref<PoolRecipe> skillshotIndicatorRecipe; ///< the pooled SkillshotPoolable template
    /// Raised when the target is lost during the charge; the brain listens to look again.
    Event<> SkillshotBreakEvent;
    RoutineHandle skillshotRoutine;          ///< the charge in progress, if any
    Ref<SkillshotPoolable> lastSkillshot;    ///< its indicator, until the release or the break

    /// Starts charging at `unit`, replacing a charge in progress.
    void StartSkillshot(UnitCore& unit);
    /// Subscribed to the golem's own DeathEvent.
    void OnGolemDeath(UnitCore& golem);

    /// Nothing: the brain decides when to charge.
    void SenseForAttack() override {}
    /// Nothing: the throw comes from the charge.
    void PerformAttack(const UnitList& /*units*/) override {}

    bool charging() const { return skillshotRoutine.running(); }

protected:
    void OnCreate() override;
    void OnDisable() override;

private:
    Routine ChargeRoutine(Ref<UnitCore> target);
    void Release(UnitCore& target, const glm::vec3& aim);
    /// Stops the charge and gives its indicator back.
    void CancelCharge();

    UnitList released_; ///< the one-unit list of the release; sized on creation
    CombatEvents* combatEvents_ = nullptr; // services outlive every object of their world
};

} // namespace br::game
