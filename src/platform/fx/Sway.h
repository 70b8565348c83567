#pragma once
// Scenery moving in the wind: turns its object back and forth about a local `axis` by up to
// `amplitude` degrees from the rotation it was authored with, `speed` radians a second. Each sways
// in its own phase, taken from where it stands when it starts, so a row of banners never moves as
// one. Game time alone drives it: a paused game holds it still.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace br {

class Sway final : public Behaviour {
    BR_COMPONENT(Sway)
public:
    static void Describe(TypeBuilder<Sway>& t);

    glm::vec3 axis{1.0f, 0.0f, 0.0f}; ///< local axis of the swing (any length but zero)
    float amplitude = 6.0f;           ///< degrees either side of the rest rotation [0, 90]
    float speed = 1.8f;               ///< radians a second [0, 100]

    /// The swing in degrees at game time `t`.
    float AngleAt(double t) const;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    glm::quat rest_{1.0f, 0.0f, 0.0f, 0.0f};
    float phase_ = 0.0f;
};

} // namespace br
