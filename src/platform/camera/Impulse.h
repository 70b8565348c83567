#pragma once
// Impulse camera shake: an ImpulseSource (on an arena, say) emits a shake with a force; the
// ImpulseListener beside the camera brain turns every running shake into a displacement of the
// main camera that oscillates and dies away to nothing within the shake's duration, so the camera
// settles exactly back on its view. The shake is deterministic (no randomness): replays and tests
// see the same motion. Shakes go through the world's CameraSystem: a source in a world without one
// says so once and shakes nothing.
#include "platform/camera/CameraSystem.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

namespace br {

class ImpulseSource : public Behaviour {
    BR_COMPONENT(ImpulseSource)
public:
    static void Describe(TypeBuilder<ImpulseSource>& t);

    glm::vec3 defaultVelocity{0.0f, -1.0f, 0.0f}; ///< direction of the shake at force 1
    float amplitude = 0.25f; ///< world units of displacement at force 1 [>= 0]
    float duration = 0.5f;   ///< seconds until the shake has settled [> 0]
    float frequency = 12.0f; ///< oscillations per second [> 0]

    /// Shakes the camera with `force` times the default velocity.
    void GenerateImpulse(float force = 1.0f);
    void GenerateImpulseWithVelocity(const glm::vec3& velocity);

protected:
    void OnCreate() override;
};

class ImpulseListener : public Behaviour {
    BR_COMPONENT(ImpulseListener)
public:
    static void Describe(TypeBuilder<ImpulseListener>& t);

    float gain = 1.0f; ///< scales every shake this camera feels [>= 0]

    /// Sum of the running shakes' displacements at game time `now`.
    glm::vec3 Displacement(const CameraSystem& system, double now) const;
    /// One shake's displacement `elapsed` seconds after it began (zero once it has settled).
    static glm::vec3 Signal(const CameraImpulse& impulse, float elapsed);
};

} // namespace br
