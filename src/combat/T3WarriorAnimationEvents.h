#pragma once
// The tier-3 warrior's clip events: they open and close the two windows of its double sweep, so
// the shield and the sword hurt exactly while the clip shows them swinging.
#include "combat/DoubleSweepMeleeAttack.h"
#include "platform/anim/AnimationEvents.h"

#include <optional>

namespace br::game {

class T3WarriorAnimationEvents final : public Behaviour {
    BR_COMPONENT(T3WarriorAnimationEvents)
public:
    static void DescribeAnimationEvents(AnimationEventBuilder<T3WarriorAnimationEvents>& e) {
        e.On("OnShieldSweepBegin", &T3WarriorAnimationEvents::OnShieldSweepBegin);
        e.On("OnShieldSweepEnd", &T3WarriorAnimationEvents::OnShieldSweepEnd);
        e.On("OnSwordSweepBegin", &T3WarriorAnimationEvents::OnSwordSweepBegin);
        e.On("OnSwordSweepEnd", &T3WarriorAnimationEvents::OnSwordSweepEnd);
    }

    /// On the model's object or the nearest one above it, found on creation.
    Ref<DoubleSweepMeleeAttack> attack;

    void OnShieldSweepBegin() { SetStates(true, std::nullopt); }
    void OnShieldSweepEnd() { SetStates(false, std::nullopt); }
    void OnSwordSweepBegin() { SetStates(std::nullopt, true); }
    void OnSwordSweepEnd() { SetStates(std::nullopt, false); }

protected:
    void OnCreate() override { attack = GetComponentInParent<DoubleSweepMeleeAttack>(true); }

private:
    void SetStates(std::optional<bool> first, std::optional<bool> second) {
        DoubleSweepMeleeAttack* a = attack.get();
        if (a == nullptr) return;
        if (first) a->firstAttackState = *first;
        if (second) a->secondAttackState = *second;
    }
};

} // namespace br::game
