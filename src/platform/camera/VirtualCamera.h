#pragma once
// A virtual camera: a view the main camera can show (pose from its object, lens, priority). The
// camera brain on the main camera shows the live one of highest priority (see CameraBrain.h).
// The world's CameraSystem knows the live views; in a world without one a view is never shown.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

#include <cstdint>

namespace br {

class CameraSystem;

/// What a view asks of the main camera.
struct CameraPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fieldOfView = 60.0f;
};

class VirtualCamera : public Behaviour {
    BR_COMPONENT(VirtualCamera)
public:
    static void Describe(TypeBuilder<VirtualCamera>& t);

    int priority = 10;         ///< higher wins; among equals the one enabled last
    float fieldOfView = 60.0f; ///< vertical, degrees [1, 179]
    /// Optional: keeps the view at this object's position plus `followOffset` (world axes).
    Ref<GameObject> follow;
    glm::vec3 followOffset{0.0f};
    /// Optional: turns the view to look at this object.
    Ref<GameObject> lookAt;

    /// Moves the view's object by its follow rules and returns the pose it asks for. The brain
    /// calls it once per frame for the views it shows.
    CameraPose UpdatePose();
    /// A live view is active and enabled: only live views can be shown.
    bool isLive() const { return isActiveAndEnabled(); }
    /// Order of the last enabling, for priority ties.
    std::uint64_t activationOrder() const { return activationOrder_; }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    CameraSystem* system_ = nullptr; ///< found on creation; null: the world has none
    std::uint64_t activationOrder_ = 0;
};

} // namespace br
