#pragma once
// Drives the centaur's animation controller: the inherited "Motion" ease, "Run" while the brain
// has a unit in sight, and the triggers of its three moves. It does not listen to an attack
// component: the centaur has none; its brain chooses each move and calls Sweep, Stomp or Throw.
#include "enemies/NPCAnimator.h"

namespace br::game {

class BaseBrain;
class UnitCore;

class CentaurAnimator final : public NPCAnimator {
    BR_COMPONENT(CentaurAnimator)
public:
    const int runHash = Animator::StringToHash("Run");
    const int sweepHash = Animator::StringToHash("Sweep");
    const int stompHash = Animator::StringToHash("Stomp");
    const int throwHash = Animator::StringToHash("Throw");

    void Sweep() { Trigger(sweepHash); }
    void Stomp() { Trigger(stompHash); }
    void Throw() { Trigger(throwHash); }
    /// The brain's UnitSensedEvent: "Run" is 1 while it has a unit, 0 once it has none.
    void OnLockedOn(UnitCore* unit);

protected:
    void OnCreate() override;

private:
    void Trigger(int hash);
};

} // namespace br::game
