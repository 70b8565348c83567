/*
 * Switches views by priority alone: SetCam raises one virtual camera and drops the others, and the
 * level's start event selects the game view.
 */
#include "course/CameraManager.h"

#include "flow/GameManager.h"

namespace br::game {

void CameraManager::Describe(TypeBuilder<CameraManager>& t) {
    t.Field("mainCam", &CameraManager::mainCam);
    t.Field("menuCam", &CameraManager::menuCam);
    t.Field("gameCam", &CameraManager::gameCam);
    t.Field("winCam", &CameraManager::winCam);
    t.Field("failCam", &CameraManager::failCam);
}

void CameraManager::OnCreate() {
    MonoSingleton<CameraManager>::OnCreate();
    // The order must match CamType, whose value is the index: Win is 2 and must find winCam there.
    // Views assigned to the fields later do not reach this array.
    vcamArr = {menuCam, gameCam, winCam, failCam};
}

void CameraManager::OnStart() {
    if (GameManager* gm = GameManager::instance(world())) gm->LevelStartedEvent.Subscribe(this, &CameraManager::OnLevelStarted);
}

void CameraManager::OnLevelStarted() { SetCam(CamType::Game); }

void CameraManager::SetCam(CamType camType) {
    for (int i = 0; i < kCamTypeCount; ++i) {
        if (VirtualCamera* v = vcamArr[static_cast<std::size_t>(i)].get())
            v->priority = i == static_cast<int>(camType) ? kLivePriority : 0;
    }
}

VirtualCamera* CameraManager::GetCam(CamType camType) const {
    const int i = static_cast<int>(camType);
    // A value outside 0 to 3 gives null instead of indexing past the array.
    if (i < 0 || i >= kCamTypeCount) return nullptr;
    return vcamArr[static_cast<std::size_t>(i)].get();
}

} // namespace br::game
