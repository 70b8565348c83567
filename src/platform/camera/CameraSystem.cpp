/*
 * Holds the world's virtual cameras, brains and running shakes, and drives the brains in the
 * camera phase. A stepping brain calls back here for the winning view, and its listener reads the
 * shakes. The world must outlive this object, whose destructor unregisters from it.
 */
#include "platform/camera/CameraSystem.h"

#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/Impulse.h"
#include "platform/camera/SmoothPath.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Reflection.h"

#include <algorithm>

namespace br {

CameraSystem::CameraSystem(World& world) : world_(world) {
    impulses_.reserve(16);
    world_.AddSystem(FramePhase::Camera, *this);
}

CameraSystem::~CameraSystem() { world_.RemoveSystem(FramePhase::Camera, *this); }

void CameraSystem::AddCamera(VirtualCamera& camera) {
    // Removed first so that adding a camera again does not list it twice.
    cameras_.Remove(camera);
    cameras_.Add(camera);
}

void CameraSystem::RemoveCamera(VirtualCamera& camera) { cameras_.Remove(camera); }

void CameraSystem::AddBrain(CameraBrain& brain) { brains_.Add(brain); }

VirtualCamera* CameraSystem::HighestPriority() const {
    VirtualCamera* best = nullptr;
    cameras_.ForEach([&best](VirtualCamera& c) {
        if (!c.isLive()) return;
        // Of priorities 10, 10 and 5 with activation orders 3, 5 and 9, the second wins: order
        // only settles ties.
        if (!best || c.priority > best->priority ||
            (c.priority == best->priority && c.activationOrder() > best->activationOrder()))
            best = &c;
    });
    return best;
}

void CameraSystem::AddImpulse(const CameraImpulse& impulse) { impulses_.push_back(impulse); }

void CameraSystem::Step(FramePhase phase) {
    if (phase != FramePhase::Camera) return;
    const double now = world_.time().time;
    // Matches ImpulseListener::Signal, which is zero from `duration` on, so dropping a shake here
    // never causes a jump.
    std::erase_if(impulses_, [now](const CameraImpulse& i) { return now - i.startTime >= i.duration; });
    const float dt = world_.time().deltaTime;
    brains_.ForEach([this, dt](CameraBrain& b) {
        // A disabled brain stays registered, its blend clock paused until it is enabled again.
        if (b.isActiveAndEnabled()) b.StepBrain(*this, dt);
    });
}

void RegisterCameraTypes() {
    auto& r = TypeRegistry::Get();
    r.Register<Camera>();
    r.Register<VirtualCamera>();
    r.Register<CameraBrain>();
    r.Register<SmoothPath>();
    r.Register<ImpulseSource>();
    r.Register<ImpulseListener>();
}

} // namespace br
