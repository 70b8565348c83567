#pragma once
// A piece of scenery that loops past the raft during the boat ride: the conveyor slides it back
// (along its own axes) every frame of the voyage, and once it has gone far enough behind it is put
// back far ahead, so a handful of pieces make an endless river bank.
//
// - The loop is in the piece's local z (its parent is the conveyor's conveyableParent): below
//   kWrapBelow (-280) it jumps to kWrapTo (-175), x and y unchanged. Authored pieces sit inside
//   that range; the overshoot past -280 is dropped, as a countdown drops it.
// - Only the voyage wraps (Convey); while the raft departs and lands the conveyor moves the piece
//   plainly with the rest of the scenery (Slide), so a piece may lie beyond the range then.
#include "platform/core/Component.h"

#include <glm/glm.hpp>

namespace br::game {

class Conveyable final : public Behaviour {
    BR_COMPONENT(Conveyable)
public:
    static constexpr float kWrapBelow = -280.0f; ///< local z under which the piece loops round
    static constexpr float kWrapTo = -175.0f;    ///< local z it is put back to

    /// Local position the piece was authored at, taken on creation (for tools that lay the loop
    /// out again; the ride itself never returns a piece there).
    glm::vec3 startPos{0.0f};

    /// One frame of the voyage: slide by `displacement` along the piece's own axes, then loop.
    void Convey(const glm::vec3& displacement);

    /// Moves `t` by `displacement` along its own axes (rotation only, scale ignored), as every
    /// object the conveyor carries is moved.
    static void Slide(Transform& t, const glm::vec3& displacement);

protected:
    void OnCreate() override;
};

} // namespace br::game
