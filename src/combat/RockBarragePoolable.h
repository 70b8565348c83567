#pragma once
// One rock of the boss's barrage: it first marks its landing point with a growing telegraph for
// `chargeDuration`, and only then falls as a heavy rock does. A rock whose thrower has died by the
// end of its charge never falls: it goes back to its pool with its telegraph.
//
// Why an owner interface: combat sits below enemies, so a rock cannot name the boss. The boss
// implements RockBarrageOwner and hands itself to each rock it launches (SetOwner, before
// MakeAttack); the rock asks it at the end of the charge. The owner is also a Behaviour the rock
// holds by Ref, so a thrower destroyed meanwhile (its scene unloading) counts as dead rather than
// leaving the rock with a dangling pointer.
//
// Contracts:
// - MakeAttack(pos) puts the rock kDropHeight above pos and starts the charge, whose first step
//   runs at once: an indicator from `skillshotRecipe`, scaled by kIndicatorScale, is placed at pos
//   and grown by elapsed / chargeDuration (the raw fraction: the last frame may pass 1 a little).
// - When the charge is over the indicator goes back to its pool; then a dead (or gone) owner sends
//   the rock back too, otherwise the owner's object is announced through
//   CombatEvents::SkillshotReleased(owner, pos) and the heavy rock's fall starts (its MakeAttack).
// - A rock without an owner has nobody to outlive: it always falls.
// - Going back to the pool stops the charge, returns an indicator still out and forgets the owner.
#include "combat/HeavyRockPoolable.h"
#include "combat/SkillshotPoolable.h"
#include "platform/content/PoolRecipe.h"

namespace br::game {

class CombatEvents;

/// Whoever launches barrage rocks and may die before they fall.
class RockBarrageOwner {
public:
    /// True once the owner's fight is over: its rocks still charging must not fall.
    virtual bool BarrageOwnerDead() const = 0;

protected:
    ~RockBarrageOwner() = default;
};

class RockBarragePoolable final : public HeavyRockPoolable {
    BR_COMPONENT(RockBarragePoolable)
public:
    static constexpr float kIndicatorScale = 2.0f;

    static void Describe(TypeBuilder<RockBarragePoolable>& t) {
        HeavyRockPoolable::Describe(t);
        t.Field("chargeDuration", &RockBarragePoolable::chargeDuration).Range(0.0, 1.0e4);
        t.Field("skillshotRecipe", &RockBarragePoolable::skillshotRecipe);
    }

    float chargeDuration = 1.5f;      ///< seconds the telegraph grows before the fall [>= 0]
    Ref<PoolRecipe> skillshotRecipe;  ///< the telegraph (a SkillshotPoolable)

    /// The thrower this rock asks at the end of its charge: a Behaviour that is a RockBarrageOwner.
    template <class O> void SetOwner(O& owner) {
        ownerBehaviour_ = &owner;
        owner_ = &owner;
    }

    /// Charges, then falls onto pos unless the owner has died (see the contracts).
    void MakeAttack(const glm::vec3& pos) override;

    /// The telegraph of the charge in progress, or null.
    SkillshotPoolable* indicator() const { return indicator_.get(); }
    bool charging() const { return chargeRoutine_.running(); }

protected:
    void OnCreate() override;
    void OnPoolReturn() override;

private:
    Routine ChargeRoutine(glm::vec3 pos);
    bool OwnerDead() const;
    void ReturnIndicator();
    /// The indicator went back by someone else's hand (a reclaim): it is no longer ours to return.
    void OnIndicatorReturned();

    CombatEvents* combatEvents_ = nullptr; // services outlive every object of their world
    RoutineHandle chargeRoutine_;
    Ref<SkillshotPoolable> indicator_;
    Ref<Behaviour> ownerBehaviour_;
    const RockBarrageOwner* owner_ = nullptr; // read only while ownerBehaviour_ resolves
};

} // namespace br::game
