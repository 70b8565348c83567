/*
 * Maps points between world space and viewport pixels and builds the matching OpenGL matrices.
 * Each result is worked out afresh from the transform, field of view and viewport size, so it
 * follows whatever was last written to them. The two point conversions are inverses sharing one
 * set of formulas, so a change to either needs the same change in the other.
 */
#include "platform/camera/Camera.h"

#include "platform/core/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace br {

void Camera::Describe(TypeBuilder<Camera>& t) {
    t.Field("fieldOfView", &Camera::fieldOfView).Range(1.0, 179.0);
    t.Field("nearClipPlane", &Camera::nearClipPlane).Range(1e-4, 1e6);
    t.Field("farClipPlane", &Camera::farClipPlane).Range(1e-3, 1e7);
    t.Field("pixelWidth", &Camera::pixelWidth).Range(1, 16384);
    t.Field("pixelHeight", &Camera::pixelHeight).Range(1, 16384);
}

void Camera::SetViewport(int width, int height) {
    // At least one pixel each way keeps the aspect ratio and the divisions in ScreenToWorldPoint
    // finite, even for a 0 x 0 window.
    pixelWidth = std::max(1, width);
    pixelHeight = std::max(1, height);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const Transform& t = transform();
    const glm::vec3 local = glm::inverse(t.rotation()) * (world - t.position());
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // A point in the camera's own plane has no screen position; push it just in front.
    const float z = std::abs(local.z) < 1e-6f ? (local.z < 0.0f ? -1e-6f : 1e-6f) : local.z;
    // Dividing by the view's half-extent at depth z gives -1 to 1 across the screen. With a 90
    // degree field of view (tanHalf 1) and 720 pixels of height, local y 5 at z 10 gives 0.5, so
    // pixel 540.
    const float ndcX = local.x / (z * tanHalf * aspect());
    const float ndcY = local.y / (z * tanHalf);
    return {(ndcX * 0.5f + 0.5f) * static_cast<float>(pixelWidth), (ndcY * 0.5f + 0.5f) * static_cast<float>(pixelHeight),
            local.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    const Transform& t = transform();
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const float ndcX = screen.x / static_cast<float>(pixelWidth) * 2.0f - 1.0f;
    const float ndcY = screen.y / static_cast<float>(pixelHeight) * 2.0f - 1.0f;
    const glm::vec3 local{ndcX * screen.z * tanHalf * aspect(), ndcY * screen.z * tanHalf, screen.z};
    return t.position() + t.rotation() * local;
}

glm::quat Camera::BillboardRotation() const { return transform().rotation(); }

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = transform();
    // Only rotation and position enter, so the object's scale cannot distort the view.
    const glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    // Our cameras look along +Z with +X right; GL's view space looks along -Z with +X right.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(cameraToWorld);
}

glm::mat4 Camera::ProjectionMatrix() const {
    return glm::perspective(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

} // namespace br
