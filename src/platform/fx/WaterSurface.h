#pragma once
// A moving water surface: the object's children (ripples, foam, floating leaves) drift along
// `flow`, wrapping round within `length` of where they were authored so the current never runs
// dry, and bob up and down out of step with each other. The water itself is whatever the object
// draws (a blue plane in the kit); only the children move.
//
// Positions follow game time alone, so a paused game holds the water still and two runs show the
// same surface at the same moment.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

#include <glm/glm.hpp>

#include <vector>

namespace br {

class WaterSurface final : public Behaviour {
    BR_COMPONENT(WaterSurface)
public:
    static void Describe(TypeBuilder<WaterSurface>& t);

    glm::vec3 flow{0.0f, 0.0f, 0.8f}; ///< local units a second the children drift (horizontal)
    float length = 20.0f;             ///< local units along the flow before a child wraps back [> 0]
    float bob = 0.05f;                ///< local units up and down [0, 10]
    float bobSpeed = 1.5f;            ///< radians a second of the bob [0, 100]

    /// Where child `index` authored at `rest` is at game time `t`.
    glm::vec3 PositionAt(const glm::vec3& rest, std::size_t index, double t) const;

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    std::vector<glm::vec3> rest_; ///< the children's authored local positions, in child order
};

} // namespace br
