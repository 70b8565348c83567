#pragma once
// A hero's mover: the unit mover with a stopping distance of one unit, so a follower that reaches
// its slot stands still instead of jostling the others for the exact point.
#include "units/UnitMover.h"

namespace br::game {

class HeroUnitMover final : public UnitMover {
    BR_COMPONENT(HeroUnitMover)
public:
    /// World units short of its destination at which a hero's walk ends.
    static constexpr float kStoppingDistance = 1.0f;

    static void Describe(TypeBuilder<HeroUnitMover>& t) { UnitMover::Describe(t); }

protected:
    void OnStart() override {
        if (NavMeshAgent* a = agent.get()) a->stoppingDistance = kStoppingDistance;
    }
};

} // namespace br::game
