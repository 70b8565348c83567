#pragma once
// Steps every active, enabled animator of a world once per frame, at FramePhase::Animation, in the
// order they were enabled, by the frame's scaled delta time (a paused game freezes animation).
// Whoever sets the world up installs it; an animator in a world without one stays inert
// (platform/core/SystemLookup.h).
#include "platform/core/SystemRegistry.h"
#include "platform/core/World.h"

namespace br {

class Animator;

class AnimationSystem final : public FrameSystem {
public:
    static constexpr const char* kSystemName = "AnimationSystem";

    explicit AnimationSystem(World& world);
    ~AnimationSystem() override;
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    void Step(FramePhase phase) override;

    void Add(Animator& animator);
    void Remove(Animator& animator);
    std::size_t animatorCount() const;

private:
    World& world_;
    /// Animators enabled by an event during a step start next frame.
    SystemRegistry<Animator> animators_{256};
};

/// Registers the Animator component type and the "controllers" asset kind. Relay types register
/// their event tables with AnimationEventRegistry (and themselves as component types) beside it.
void RegisterAnimTypes();

} // namespace br
