#pragma once
// The centaur's clip events: the moments its clips mark (the sweep begins and ends, the recovery
// after it is over, the stomp lands, the recovery after it, the glaive leaves the hand), relayed
// to the brain, so the moves hurt exactly when the clips show them.
#include "enemies/CentaurBrain.h"
#include "platform/anim/AnimationEvents.h"

namespace br::game {

class CentaurAnimationEvents final : public Behaviour {
    BR_COMPONENT(CentaurAnimationEvents)
public:
    static void DescribeAnimationEvents(AnimationEventBuilder<CentaurAnimationEvents>& e) {
        e.On("OnSweepBegin", &CentaurAnimationEvents::OnSweepBegin);
        e.On("OnSweepEnd", &CentaurAnimationEvents::OnSweepEnd);
        e.On("OnSweepRecover", &CentaurAnimationEvents::OnSweepRecover);
        e.On("OnStomp", &CentaurAnimationEvents::OnStomp);
        e.On("OnStompRecover", &CentaurAnimationEvents::OnStompRecover);
        e.On("OnThrow", &CentaurAnimationEvents::OnThrow);
    }

    /// On the model's object or the nearest one above it, found on creation.
    Ref<CentaurBrain> brain;

    void OnSweepBegin() { Relay(&CentaurBrain::OnSweepBegin); }
    void OnSweepEnd() { Relay(&CentaurBrain::OnSweepEnd); }
    void OnSweepRecover() { Relay(&CentaurBrain::OnSweepRecover); }
    void OnStomp() { Relay(&CentaurBrain::OnStomp); }
    void OnStompRecover() { Relay(&CentaurBrain::OnStompRecover); }
    void OnThrow() { Relay(&CentaurBrain::OnThrow); }

protected:
    void OnCreate() override { brain = GetComponentInParent<CentaurBrain>(true); }

private:
    void Relay(void (CentaurBrain::*move)()) {
        if (CentaurBrain* b = brain.get()) (b->*move)();
    }
};

} // namespace br::game
