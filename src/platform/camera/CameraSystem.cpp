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
    cameras_.reserve(16);
    brains_.reserve(2);
    impulses_.reserve(16);
    world_.AddSystem(FramePhase::Camera, *this);
}

CameraSystem::~CameraSystem() { world_.RemoveSystem(FramePhase::Camera, *this); }

CameraSystem& CameraSystem::Of(World& world) {
    if (auto* s = world.service<CameraSystem>()) return *s;
    return world.AddService<CameraSystem>(world);
}

void CameraSystem::AddCamera(VirtualCamera& camera) {
    RemoveCamera(camera);
    cameras_.emplace_back(&camera);
}

void CameraSystem::RemoveCamera(VirtualCamera& camera) {
    std::erase_if(cameras_, [&](const Ref<VirtualCamera>& c) { return !c || c.get() == &camera; });
}

void CameraSystem::AddBrain(CameraBrain& brain) { brains_.emplace_back(&brain); }

VirtualCamera* CameraSystem::HighestPriority() const {
    VirtualCamera* best = nullptr;
    for (const auto& ref : cameras_) {
        VirtualCamera* c = ref.get();
        if (!c || !c->isLive()) continue;
        if (!best || c->priority > best->priority ||
            (c->priority == best->priority && c->activationOrder() > best->activationOrder()))
            best = c;
    }
    return best;
}

void CameraSystem::AddImpulse(const CameraImpulse& impulse) { impulses_.push_back(impulse); }

void CameraSystem::Step(FramePhase phase) {
    if (phase != FramePhase::Camera) return;
    const double now = world_.time().time;
    std::erase_if(impulses_, [now](const CameraImpulse& i) { return now - i.startTime >= i.duration; });
    std::erase_if(brains_, [](const Ref<CameraBrain>& b) { return !b; });
    const float dt = world_.time().deltaTime;
    for (std::size_t i = 0; i < brains_.size(); ++i)
        if (CameraBrain* b = brains_[i].get(); b && b->isActiveAndEnabled()) b->StepBrain(*this, dt);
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
