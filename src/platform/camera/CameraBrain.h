#pragma once
// The camera brain: sits on the main camera (beside its Camera) and, once per frame at
// FramePhase::Camera, shows the live virtual camera of highest priority (ties: the one enabled
// last). When that choice changes the brain blends from where the main camera was to the new view
// over `blendTime` seconds of game time, easing in and out (smoothstep); a change during a blend
// starts a new blend from the pose of that moment. With no live view the camera stays put.
// An ImpulseListener on the same object adds its shake on top of the view. The world's CameraSystem
// steps it; in a world without one the brain stays inert.
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Event.h"

namespace br {

class Camera;
class CameraSystem;
class ImpulseListener;

class CameraBrain : public Behaviour {
    BR_COMPONENT(CameraBrain)
public:
    static void Describe(TypeBuilder<CameraBrain>& t);

    static constexpr float kDefaultBlendTime = 1.0f;
    float blendTime = kDefaultBlendTime; ///< seconds [>= 0]; 0 cuts at once

    VirtualCamera* activeCamera() const { return active_.get(); }
    bool isBlending() const { return blending_; }

    /// (incoming, outgoing or null): the shown view changed.
    Event<VirtualCamera*, VirtualCamera*> CameraActivatedEvent;

    /// One brain step of `deltaTime` seconds; the camera system calls it.
    void StepBrain(CameraSystem& system, float deltaTime);

protected:
    void OnCreate() override;

private:
    CameraSystem* system_ = nullptr; ///< found on creation; null: the world has none, so never stepped
    Ref<Camera> camera_;
    Ref<ImpulseListener> listener_;
    Ref<VirtualCamera> active_;
    CameraPose shown_;     ///< last pose shown, before shake
    CameraPose blendFrom_;
    float blendElapsed_ = 0.0f;
    bool blending_ = false;
    bool hasShown_ = false;
};

} // namespace br
