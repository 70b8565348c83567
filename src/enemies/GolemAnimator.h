#pragma once
// The golem's animator driver: an ordinary enemy's "Motion" and "Attack" (the throw's release),
// plus a "Charging" flag that holds while its throw charges, so that the model lifts its boulder
// overhead for the whole telegraph and the player reads the wind-up from the golem as well as
// from the circle on the ground.
#include "combat/GolemSkillshot.h"
#include "enemies/NPCAnimator.h"

namespace br::game {

class GolemAnimator final : public NPCAnimator {
    BR_COMPONENT(GolemAnimator)
public:
    const int chargingHash = Animator::StringToHash("Charging");
    Ref<GolemSkillshot> attack; ///< on the same object, found on creation

protected:
    void OnCreate() override;
    void OnUpdate() override;
};

} // namespace br::game
