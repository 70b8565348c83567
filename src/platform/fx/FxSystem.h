#pragma once
// Steps the world's particle systems and trails once per frame at FramePhase::Animation (after
// animators installed before it, so an effect a clip event starts begins in the same frame), by
// the scaled delta: pausing freezes effects. Whoever sets the world up installs it; effects in a
// world without one stay inert (platform/core/SystemLookup.h).
#include "platform/core/SystemRegistry.h"
#include "platform/core/World.h"

#include <cstdint>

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
    /// Called by each particle system on creation: the list it will join when enabled has a place
    /// for every system made so far, so a pooled effect handed out in a fight never grows it.
    void MakeRoomFor(const ParticleSystem& system);
    void Add(TrailRenderer& trail);
    void Remove(TrailRenderer& trail);

    /// A seed for the next particle system created in this world, different for each. Counted
    /// per world, not taken from the object's id: ids are shared by every world of the process,
    /// so a second run in one process would draw other particles (and free its pooled effects at
    /// other frames) than the first.
    std::uint32_t NextSeed() { return 0x9E3779B9u ^ (++seeds_ * 2654435761u); }

private:
    World& world_;
    // A stopped handler may hand its effect back to a pool (deactivating it) or start others;
    // those added during a step are simulated from the next frame.
    SystemRegistry<ParticleSystem> systems_{256};
    SystemRegistry<TrailRenderer> trails_{64};
    std::uint32_t seeds_ = 0;
    std::size_t made_ = 0; ///< particle systems created in this world
};

/// Registers the effect and renderer component types and the sky asset kind.
void RegisterFxTypes();

} // namespace br
