/*
 * Advances a world's particle systems and trails during its Animation phase. Construction hooks
 * the object into the world and destruction unhooks it, so the world must outlive it. Effects join
 * and leave through Add and Remove, and Step passes over those that are inactive or disabled.
 */
#include "platform/fx/FxSystem.h"

#include "platform/fx/GroundDisc.h"
#include "platform/fx/Sway.h"
#include "platform/fx/WaterSurface.h"

#include "platform/content/AssetKinds.h"
#include "platform/core/Reflection.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/Sky.h"
#include "platform/fx/Renderer.h"
#include "platform/fx/TrailRenderer.h"

namespace br {

FxSystem::FxSystem(World& world) : world_(world) { world_.AddSystem(FramePhase::Animation, *this); }

FxSystem::~FxSystem() { world_.RemoveSystem(FramePhase::Animation, *this); }

void FxSystem::Add(ParticleSystem& system) { systems_.Add(system); }
void FxSystem::Remove(ParticleSystem& system) { systems_.Remove(system); }
// The count never drops, so the 300th system made asks for 300 places even if few are enabled.
void FxSystem::MakeRoomFor(const ParticleSystem&) { systems_.Reserve(++made_); }
void FxSystem::Add(TrailRenderer& trail) { trails_.Add(trail); }
void FxSystem::Remove(TrailRenderer& trail) { trails_.Remove(trail); }

void FxSystem::Step(FramePhase phase) {
    if (phase != FramePhase::Animation) return;
    const float dt = world_.time().deltaTime;
    const double now = world_.time().time;
    systems_.ForEach([dt](ParticleSystem& p) {
        if (p.isActiveAndEnabled()) p.Simulate(dt);
    });
    // Trails take the current world time, not a step as particles do.
    trails_.ForEach([now](TrailRenderer& t) {
        if (t.isActiveAndEnabled()) t.Simulate(now);
    });
}

void RegisterFxTypes() {
    auto& r = TypeRegistry::Get();
    r.Register<ParticleSystem>();
    r.Register<Renderer>();
    r.Register<TrailRenderer>();
    r.Register<SceneSky>();
    r.Register<GroundDisc>();
    r.Register<WaterSurface>();
    r.Register<Sway>();
    AssetKinds::RegisterDescribed<SkyMaterial>("skies");
}

} // namespace br
