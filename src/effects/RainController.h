#pragma once
// Keeps a rain volume around the view: each late frame step, after the camera has moved, the rain
// goes to the main camera's position plus `offSet`. The rain's particles live in world space, so
// drops already falling keep falling where they are while new ones start around the camera.
// Without a camera manager (or its main camera) the rain stays where it was put.
#include "platform/camera/Camera.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

namespace br::game {

class RainController final : public Behaviour {
    BR_COMPONENT(RainController)
public:
    static void Describe(TypeBuilder<RainController>& t) { t.Field("offSet", &RainController::offSet); }

    glm::vec3 offSet{0.0f, 6.0f, 4.0f}; ///< world units from the camera to the rain's centre

protected:
    void OnStart() override;
    void OnLateUpdate() override;

private:
    Ref<Camera> camera_;
};

} // namespace br::game
