#include "platform/fx/FxSystem.h"

#include "platform/content/AssetKinds.h"
#include "platform/core/Reflection.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/Sky.h"
#include "platform/fx/Renderer.h"
#include "platform/fx/TrailRenderer.h"

#include <algorithm>

namespace br {

FxSystem::FxSystem(World& world) : world_(world) {
    systems_.reserve(256);
    trails_.reserve(64);
    world_.AddSystem(FramePhase::Animation, *this);
}

FxSystem::~FxSystem() { world_.RemoveSystem(FramePhase::Animation, *this); }

FxSystem& FxSystem::Of(World& world) {
    if (auto* s = world.service<FxSystem>()) return *s;
    return world.AddService<FxSystem>(world);
}

namespace {
template <class T>
void RemoveFrom(std::vector<Ref<T>>& list, T& item, bool stepping) {
    for (auto& r : list)
        if (r.get() == &item) r = nullptr;
    // While stepping, holes stay until the step ends: indices must not shift under it.
    if (!stepping) std::erase_if(list, [](const Ref<T>& r) { return !r; });
}
} // namespace

void FxSystem::Add(ParticleSystem& system) { systems_.emplace_back(&system); }
void FxSystem::Remove(ParticleSystem& system) { RemoveFrom(systems_, system, stepping_); }
void FxSystem::Add(TrailRenderer& trail) { trails_.emplace_back(&trail); }
void FxSystem::Remove(TrailRenderer& trail) { RemoveFrom(trails_, trail, stepping_); }

void FxSystem::Step(FramePhase phase) {
    if (phase != FramePhase::Animation) return;
    const float dt = world_.time().deltaTime;
    const double now = world_.time().time;
    stepping_ = true;
    // A stopped handler may hand its effect back to a pool (deactivating it) or start others;
    // those added now step from the next frame.
    const std::size_t count = systems_.size();
    for (std::size_t i = 0; i < count; ++i)
        if (ParticleSystem* p = systems_[i].get(); p && p->isActiveAndEnabled()) p->Simulate(dt);
    const std::size_t trails = trails_.size();
    for (std::size_t i = 0; i < trails; ++i)
        if (TrailRenderer* t = trails_[i].get(); t && t->isActiveAndEnabled()) t->Simulate(now);
    stepping_ = false;
    std::erase_if(systems_, [](const Ref<ParticleSystem>& r) { return !r; });
    std::erase_if(trails_, [](const Ref<TrailRenderer>& r) { return !r; });
}

void RegisterFxTypes() {
    auto& r = TypeRegistry::Get();
    r.Register<ParticleSystem>();
    r.Register<Renderer>();
    r.Register<TrailRenderer>();
    r.Register<SceneSky>();
    AssetKinds::RegisterDescribed<SkyMaterial>("skies");
}

} // namespace br
