/*
 * Keeps each hero type's crosshair over its target on the screen. Target events only store a
 * reference in the matching entry; OnUpdate then reads it every frame, converts the target's world
 * position to pixels and places the picture.
 */
#include "ui/hud/CrosshairCanvasController.h"

#include "course/CameraManager.h"
#include "heroes/PartyView.h"
#include "platform/core/Transform.h"
#include "platform/math/MathUtil.h"
#include "platform/ui/UiLayout.h"

namespace br::game {

void CrosshairCanvasController::OnCreate() {
    MonoSingleton<CrosshairCanvasController>::OnCreate();
    // On creation, not on the first frame: a hero may lock on in the very first frame step.
    PartyView::Of(world()).HeroTargetEvent.Subscribe(this, &CrosshairCanvasController::SetCrosshairTarget);
}

void CrosshairCanvasController::OnStart() {
    if (CameraManager* cameras = CameraManager::instance(world())) mainCam = cameras->mainCam;
}

void CrosshairCanvasController::SetCrosshairTarget(HeroType heroType, GameObject* target) {
    if (CrosshairController* entry = GetCrosshair(heroType)) entry->target = target;
}

// The pointer leads into the vector, so it must not be kept across a change to the list. If a type
// is listed twice, only its first entry ever receives a target.
CrosshairCanvasController::CrosshairController* CrosshairCanvasController::GetCrosshair(HeroType heroType) {
    for (CrosshairController& entry : crosshairs)
        if (entry.heroType == heroType) return &entry;
    return nullptr;
}

void CrosshairCanvasController::OnUpdate() {
    const Camera* cam = mainCam.get();
    const glm::vec2 screen = cam ? glm::vec2(cam->pixelWidth, cam->pixelHeight) : glm::vec2(0.0f);
    // Scaled by frame time so the speed does not depend on frame rate: a frame of 1/60 second
    // turns it 1.5 degrees. One step serves all entries.
    const glm::quat spin = math::AngleAxis(kSpinDegreesPerSecond * time().deltaTime, math::kForward);
    for (CrosshairController& entry : crosshairs) {
        RectTransform* picture = entry.crosshair.get();
        if (picture == nullptr) continue;
        // Starts at the parking place, which stands if there is no target or no camera.
        glm::vec2 pixel(offscreenPos);
        if (const GameObject* target = entry.target.get(); target && cam)
            pixel = glm::vec2(cam->WorldToScreenPoint(target->transform().position() + math::kUp * kTargetHeight));
        SetScreenPosition(*picture, pixel, screen);
        Transform& t = picture->transform();
        // Multiplying on the right turns the picture about its own axis; parked crosshairs keep
        // spinning too.
        t.localRotation = t.localRotation * spin;
    }
}

} // namespace br::game
