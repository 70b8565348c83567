#pragma once
// Steps the world's particle systems and trails once per frame at FramePhase::Animation (after
// animators installed before it, so an effect a clip event starts begins in the same frame), by
// the scaled delta: pausing freezes effects. Whoever sets the world up installs it; effects in a
// world without one stay inert (platform/core/SystemLookup.h).
#include "platform/core/SystemRegistry.h"
#include "platform/core/World.h"

namespace br {

class ParticleSystem;
class TrailRenderer;

class FxSystem final : public FrameSystem {
public:
    static constexpr const char* kSystemName = "FxSystem";

    explicit FxSystem(World& world);
    ~FxSystem() override;
    FxSystem(const FxSystem&) = delete;
    FxSystem& operator=(const FxSystem&) = delete;

    void Step(FramePhase phase) override;

    void Add(ParticleSystem& system);
    void Remove(ParticleSystem& system);
    void Add(TrailRenderer& trail);
    void Remove(TrailRenderer& trail);

private:
    World& world_;
    // A stopped handler may hand its effect back to a pool (deactivating it) or start others;
    // those added during a step are simulated from the next frame.
    SystemRegistry<ParticleSystem> systems_{256};
    SystemRegistry<TrailRenderer> trails_{64};
};

/// Registers the effect and renderer component types and the sky asset kind.
void RegisterFxTypes();

} // namespace br
