#pragma once
// Steps the world's particle systems and trails once per frame at FramePhase::Animation (after
// animators installed before it, so an effect a clip event starts begins in the same frame), by
// the scaled delta: pausing freezes effects.
#include "platform/core/Ref.h"
#include "platform/core/World.h"

#include <vector>

namespace br {

class ParticleSystem;
class TrailRenderer;

class FxSystem final : public FrameSystem {
public:
    explicit FxSystem(World& world);
    ~FxSystem() override;
    FxSystem(const FxSystem&) = delete;
    FxSystem& operator=(const FxSystem&) = delete;

    static FxSystem& Of(World& world);

    void Step(FramePhase phase) override;

    void Add(ParticleSystem& system);
    void Remove(ParticleSystem& system);
    void Add(TrailRenderer& trail);
    void Remove(TrailRenderer& trail);

private:
    World& world_;
    std::vector<Ref<ParticleSystem>> systems_;
    std::vector<Ref<TrailRenderer>> trails_;
    bool stepping_ = false;
};

/// Registers the effect and renderer component types and the sky asset kind.
void RegisterFxTypes();

} // namespace br
