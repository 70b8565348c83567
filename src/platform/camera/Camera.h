#pragma once
// The rendering camera: lens and viewport, and the projection other code uses to place things on
// screen (crosshairs, floating labels) or to turn things towards it (billboards).
//
// The camera looks along its object's +Z (forward) with +X to the right and +Y up on screen, the
// same frame Transform::forward/right/up describe.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

namespace br {

class Camera : public Behaviour {
    BR_COMPONENT(Camera)
public:
    static void Describe(TypeBuilder<Camera>& t);

    float fieldOfView = 60.0f;    ///< vertical, degrees [1, 179]
    float nearClipPlane = 0.3f;   ///< world units [> 0]
    float farClipPlane = 1000.0f; ///< world units [> near]
    int pixelWidth = 1280;        ///< viewport size in pixels [>= 1]; the front end sets it
    int pixelHeight = 720;

    float aspect() const { return static_cast<float>(pixelWidth) / static_cast<float>(pixelHeight > 0 ? pixelHeight : 1); }
    void SetViewport(int width, int height);

    /// Pixels from the viewport's bottom-left corner (x right, y up); z is the distance in front
    /// of the camera along its forward axis (negative behind it, where x and y mirror).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    /// The inverse: a screen point in pixels at distance z in front of the camera.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;

    /// The rotation that makes an object face the camera the way a billboard does: its forward is
    /// the camera's forward and its up the camera's up, so it reads flat on screen.
    glm::quat BillboardRotation() const;

    /// World to OpenGL view space (looking down -Z) and the matching perspective projection.
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;
};

} // namespace br
