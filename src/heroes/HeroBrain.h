#pragma once
// A hero's brain: the base brain's target search, and formation following. A follower walks to
// its slot in the leader's frame, aimed ahead by the leader's velocity (where the slot will be in
// about a second), so the group keeps its shape on the move instead of trailing. The leader has no
// follow target: the party steers it by velocity and this brain sends it nowhere.
//
// Close to the leader (under kNearLeader) the follower does not aim through what stands between
// it and its slot: it stops at the near face of the obstacle. Farther away it aims at the slot
// itself and its agent's path finds the way around.
#include "platform/core/Reflection.h"
#include "units/BaseBrain.h"
#include "units/UnitCore.h"

#include <glm/glm.hpp>

namespace br {
class PhysicsWorld;
}

namespace br::game {

class HeroBrain final : public BaseBrain {
    BR_COMPONENT(HeroBrain)
public:
    /// World units between leader and follower under which the line to the slot is checked.
    static constexpr float kNearLeader = 3.0f;

    static void Describe(TypeBuilder<HeroBrain>& t) {
        BaseBrain::Describe(t);
        t.Field("obstacleLayers", &HeroBrain::obstacleLayers);
    }

    LayerMask obstacleLayers;        ///< what blocks the line to the formation point
    glm::vec3 formationOffset{0.0f}; ///< the slot in the leader's frame (x right, z forward)
    Ref<UnitCore> followTarget;      ///< the leader; none for the active hero

    /// The party's call: a leader and a slot, or none and zero for a hero that now leads.
    void SetFollowTarget(UnitCore* unit, const glm::vec3& offset);
    /// Sends the agent toward the slot; runs every frame step, whether or not the level runs.
    void DoUpdate() override;

protected:
    void OnCreate() override;

private:
    PhysicsWorld* physics_ = nullptr; // services outlive every object of their world
};

} // namespace br::game
