#pragma once
// The tier-3 wizard's clip event: the moment the cast releases its bolt. The attack fired when the
// cast began; the clip decides how long the wind-up lasts.
#include "combat/EventRangedAttack.h"
#include "platform/anim/AnimationEvents.h"

namespace br::game {

class T3WizardAnimationEvents final : public Behaviour {
    BR_COMPONENT(T3WizardAnimationEvents)
public:
    static void DescribeAnimationEvents(AnimationEventBuilder<T3WizardAnimationEvents>& e) {
        e.On("OnWizardT3Attack", &T3WizardAnimationEvents::OnWizardT3Attack);
    }

    /// On the model's object or the nearest one above it, found on creation.
    Ref<EventRangedAttack> attack;

    void OnWizardT3Attack() {
        if (EventRangedAttack* a = attack.get()) a->MakeAttack();
    }

protected:
    void OnCreate() override { attack = GetComponentInParent<EventRangedAttack>(true); }
};

} // namespace br::game
