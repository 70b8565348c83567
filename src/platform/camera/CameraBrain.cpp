/*
 * Chooses the view to show, blends towards it when the choice changes, and writes the result to
 * the main camera's transform and lens. Within a step the choice comes first, then the blend, then
 * the steady pose is stored, and shake is added last.
 */
#include "platform/camera/CameraBrain.h"

#include "platform/camera/Camera.h"
#include "platform/camera/CameraSystem.h"
#include "platform/camera/Impulse.h"
#include "platform/core/GameObject.h"
#include "platform/core/SystemLookup.h"
#include "platform/core/World.h"
#include "platform/math/MathUtil.h"

namespace br {

void CameraBrain::Describe(TypeBuilder<CameraBrain>& t) { t.Field("blendTime", &CameraBrain::blendTime).Range(0.0, 60.0); }

void CameraBrain::OnCreate() {
    system_ = FindSystem<CameraSystem>(*this);
    if (system_) system_->AddBrain(*this);
    camera_ = GetComponent<Camera>();
    listener_ = GetComponent<ImpulseListener>();
}

void CameraBrain::StepBrain(CameraSystem& system, float deltaTime) {
    // Companions added after the brain (in code-built scenes) are found on its first step.
    if (!camera_) camera_ = GetComponent<Camera>();
    if (!listener_) listener_ = GetComponent<ImpulseListener>();
    Camera* camera = camera_.get();
    Transform& t = transform();

    VirtualCamera* best = system.HighestPriority();
    VirtualCamera* previous = active_.get();
    if (best != previous) {
        active_ = best;
        // The first view ever shown cuts in, as there is no earlier pose to blend from. After a
        // spell with no live view, the next one blends from the last pose shown.
        if (best && hasShown_ && blendTime > 0.0f) {
            // From the pose shown last frame, without its shake (mid-blend too).
            blendFrom_ = shown_;
            blending_ = true;
            blendElapsed_ = 0.0f;
        } else {
            blending_ = false;
        }
        // Handlers run after the active view and blend state have changed but before the main
        // camera moves; the incoming view is null when none is live.
        CameraActivatedEvent.Raise(best, previous);
    }
    if (!best) return;

    CameraPose pose = best->UpdatePose();
    if (blending_) {
        blendElapsed_ += deltaTime;
        const float u = math::Clamp01(blendElapsed_ / blendTime);
        // Smoothstep: a quarter of the way through the blend, u = 0.25 gives 0.156. The target
        // pose is fetched anew each step, so a moving view is still met exactly at u = 1.
        const float eased = u * u * (3.0f - 2.0f * u);
        pose.position = blendFrom_.position + (pose.position - blendFrom_.position) * eased;
        pose.rotation = math::Slerp(blendFrom_.rotation, pose.rotation, eased);
        pose.fieldOfView = blendFrom_.fieldOfView + (pose.fieldOfView - blendFrom_.fieldOfView) * eased;
        if (u >= 1.0f) blending_ = false;
    }
    // Remembered before the shake so that a later blend starts from a steady pose.
    shown_ = pose;
    hasShown_ = true;

    glm::vec3 shake{0.0f};
    if (ImpulseListener* l = listener_.get(); l && l->isActiveAndEnabled()) shake = l->Displacement(system, world().time().time);
    t.SetPositionAndRotation(pose.position + shake, pose.rotation);
    if (camera) camera->fieldOfView = pose.fieldOfView;
}

} // namespace br
