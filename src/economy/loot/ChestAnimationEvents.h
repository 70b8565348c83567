#pragma once
// The chest's clip event: the opening animation calls OnChestOpen at the moment the lid opens,
// and the chest above the animated model announces its opening then.
#include "economy/loot/ChestController.h"
#include "platform/anim/AnimationEvents.h"

namespace br::game {

class ChestAnimationEvents final : public Behaviour {
    BR_COMPONENT(ChestAnimationEvents)
public:
    static void DescribeAnimationEvents(AnimationEventBuilder<ChestAnimationEvents>& e) {
        e.On("OnChestOpen", &ChestAnimationEvents::OnChestOpen);
    }

    /// On this object or the nearest one above it, found on creation.
    Ref<ChestController> chest;

    void OnChestOpen() {
        if (ChestController* c = chest.get()) c->OnChestOpen();
    }

protected:
    void OnCreate() override { chest = GetComponentInParent<ChestController>(true); }
};

} // namespace br::game
