#pragma once
// The world's camera service: knows the live virtual cameras and the brains, carries the camera
// shake impulses, and steps the brains once per frame at FramePhase::Camera (after late frame
// steps, so views moved there are shown in the same frame). Whoever sets the world up installs it;
// camera components in a world without one stay inert (platform/core/SystemLookup.h).
#include "platform/core/SystemRegistry.h"
#include "platform/core/World.h"

#include <cstdint>
#include <vector>

namespace br {

class CameraBrain;
class VirtualCamera;

/// One camera shake: a displacement signal started by an ImpulseSource.
struct CameraImpulse {
    glm::vec3 velocity{0.0f, -1.0f, 0.0f}; ///< direction and strength (force x the source's direction)
    double startTime = 0.0;                ///< game time
    float duration = 0.5f;                 ///< seconds until it has settled [> 0]
    float frequency = 12.0f;               ///< oscillations per second
    float amplitude = 0.25f;               ///< world units of displacement per unit of velocity
};

class CameraSystem final : public FrameSystem {
public:
    static constexpr const char* kSystemName = "CameraSystem";

    explicit CameraSystem(World& world);
    ~CameraSystem() override;
    CameraSystem(const CameraSystem&) = delete;
    CameraSystem& operator=(const CameraSystem&) = delete;

    void Step(FramePhase phase) override;

    void AddCamera(VirtualCamera& camera);
    void RemoveCamera(VirtualCamera& camera);
    void AddBrain(CameraBrain& brain);
    std::uint64_t NextActivationOrder() { return ++activations_; }
    /// The live virtual camera of highest priority (ties: enabled last), or null.
    VirtualCamera* HighestPriority() const;

    void AddImpulse(const CameraImpulse& impulse);
    const std::vector<CameraImpulse>& impulses() const { return impulses_; }

private:
    World& world_;
    SystemRegistry<VirtualCamera> cameras_{16};
    /// Brains join on creation and stay until destroyed; one made while the brains step (by a
    /// handler of a view change) steps in that same frame.
    SystemRegistry<CameraBrain> brains_{2, SystemRegistry<CameraBrain>::Joining::SameVisit};
    std::vector<CameraImpulse> impulses_;
    std::uint64_t activations_ = 0;
};

/// Registers the camera component types with the type registry.
void RegisterCameraTypes();

} // namespace br
