#pragma once
// Steps every active, enabled animator of a world once per frame, at FramePhase::Animation, in the
// order they were enabled, by the frame's scaled delta time (a paused game freezes animation).
#include "platform/core/Ref.h"
#include "platform/core/World.h"

#include <vector>

namespace br {

class Animator;

class AnimationSystem final : public FrameSystem {
public:
    explicit AnimationSystem(World& world);
    ~AnimationSystem() override;
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    /// The world's animation system, installed on first use.
    static AnimationSystem& Of(World& world);

    void Step(FramePhase phase) override;

    void Add(Animator& animator);
    void Remove(Animator& animator);
    std::size_t animatorCount() const;

private:
    World& world_;
    std::vector<Ref<Animator>> animators_;
    bool stepping_ = false;
    bool holes_ = false;
};

/// Registers the Animator component type and the "controllers" asset kind. Relay types register
/// their event tables with AnimationEventRegistry (and themselves as component types) beside it.
void RegisterAnimTypes();

} // namespace br
