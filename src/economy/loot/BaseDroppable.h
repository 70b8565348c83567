#pragma once
// A pooled item that jumps out of a dead enemy or an opened chest: along a parabolic arc to a
// landing point scattered around the start, then a one-second settle, then DropCompleteEvent.
//
// The arc ends where its last frame put it (not snapped to the landing point). Returning the item
// to its pool deactivates it and so stops the drop: its completion is then never raised.
#include "platform/content/PoolRecipe.h"
#include "platform/core/Event.h"
#include "platform/core/Reflection.h"
#include "platform/core/Routine.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/TrailRenderer.h"
#include "pooling/StandardPoolable.h"

#include <glm/glm.hpp>

namespace br::game {

class LootEvents;

class BaseDroppable : public StandardPoolable {
public:
    /// Seconds of game time between the end of the arc and DropCompleteEvent.
    static constexpr float kSettleSeconds = 1.0f;

    template <class C> static void Describe(TypeBuilder<C>& t) {
        t.Field("collectEffect", &BaseDroppable::collectEffect);
        t.Field("trailRenderer", &BaseDroppable::trailRenderer);
        t.Field("trailParticle", &BaseDroppable::trailParticle);
        t.Field("jumpHeight", &BaseDroppable::jumpHeight).Range(0.0, 1.0e3);
        t.Field("scatter", &BaseDroppable::scatter).Range(0.0, 1.0e3);
        t.Field("jumpDuration", &BaseDroppable::jumpDuration).Range(0.0, 60.0);
    }

    Ref<PoolRecipe> collectEffect;      ///< shown where the item leaves play
    Ref<TrailRenderer> trailRenderer;   ///< cleared on return
    Ref<ParticleSystem> trailParticle;  ///< cleared, with its children, on return
    float jumpHeight = 4.0f;   ///< the arc's height parameter: the apex is half of it, world units
    float scatter = 1.0f;      ///< base distance of the landing point from the start, world units
    float jumpDuration = 0.5f; ///< seconds of game time

    /// Raised once a drop has settled.
    Event<> DropCompleteEvent;
    RoutineHandle dropRoutine;

    /// Jumps from `spawnPos` to a point at height `groundHeight` scattered around it (a new drop
    /// replaces a running one).
    void Drop(float groundHeight, const glm::vec3& spawnPos);

protected:
    void OnCreate() override;
    void OnPoolReturn() override;

    LootEvents* lootEvents_ = nullptr; // services outlive every object of their world

private:
    Routine DropRoutine(float groundHeight, glm::vec3 start);
};

} // namespace br::game
