/*
 * Looks the main camera up once at start, then places its object relative to that camera in every
 * late update.
 */
#include "effects/RainController.h"

#include "course/CameraManager.h"

namespace br::game {

void RainController::OnStart() {
    if (CameraManager* cameras = CameraManager::instance(world())) camera_ = cameras->mainCam;
}

void RainController::OnLateUpdate() {
    if (const Camera* cam = camera_.get()) transform().SetPosition(cam->transform().position() + offSet);
}

} // namespace br::game
