/*
 * Positions a view's object from its follow and lookAt targets, and adds the view to the world's
 * CameraSystem on enabling and removes it on disabling.
 */
#include "platform/camera/VirtualCamera.h"

#include "platform/camera/CameraSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/SystemLookup.h"
#include "platform/math/MathUtil.h"

namespace br {

void VirtualCamera::Describe(TypeBuilder<VirtualCamera>& t) {
    t.Field("priority", &VirtualCamera::priority);
    t.Field("fieldOfView", &VirtualCamera::fieldOfView).Range(1.0, 179.0);
    t.Field("follow", &VirtualCamera::follow);
    t.Field("followOffset", &VirtualCamera::followOffset);
    t.Field("lookAt", &VirtualCamera::lookAt);
}

CameraPose VirtualCamera::UpdatePose() {
    Transform& t = transform();
    if (GameObject* target = follow.get()) t.SetPosition(target->transform().position() + followOffset);
    if (GameObject* target = lookAt.get()) {
        // Measured after the follow move, so the view aims from its new place. Within a millionth
        // of a unit (1e-12 squared) there is no usable direction, and the old rotation stays.
        const glm::vec3 to = target->transform().position() - t.position();
        if (glm::dot(to, to) > 1e-12f) t.SetRotation(math::LookRotation(to));
    }
    return {t.position(), t.rotation(), fieldOfView};
}

void VirtualCamera::OnCreate() { system_ = FindSystem<CameraSystem>(*this); }

void VirtualCamera::OnEnable() {
    if (!system_) return;
    // Drawn afresh at each enabling, so a re-enabled view wins ties.
    activationOrder_ = system_->NextActivationOrder();
    system_->AddCamera(*this);
}

void VirtualCamera::OnDisable() {
    if (system_) system_->RemoveCamera(*this);
}

} // namespace br
