#pragma once
// The centaur's thrown glaive: a pooled blade that flies to a point, spins there for a while
// cutting everything around it, and flies back to the hand that threw it, following that hand as
// the centaur moves. The thrower hears ReturnedEvent and takes the glaive back in hand.
//
// Contracts:
// - Launch(returnPoint, targetPos) starts the flight from where the glaive stands (the thrower
//   places it at its launch origin first). Out at `speed`, a rest of returnDelay seconds at the
//   point, back at `speed` to returnPoint's current position, then ReturnedEvent and the pool.
// - A thrower gone by the end of the rest (returnPoint destroyed) never hears of the glaive
//   again: it goes straight back to its pool, without ReturnedEvent. A thrower that goes during
//   the way back still gets the event raised (nobody listens any more) and the glaive is pooled.
// - The cutting runs on its own countdown, apart from the flight: every attackDelay seconds the
//   glaive hurts whoever its sensor finds. On each leg (out, back) a unit is hurt at most once;
//   at rest every check hurts everyone in reach. The countdown is set once, on creation, and is
//   not reset when the glaive is reused, so a fresh throw may cut at once.
// - The blade (`mesh`) spins three turns a second about its up axis with a gentle wobble.
#include "platform/audio/AudioAssets.h"
#include "platform/content/PoolRecipe.h"
#include "platform/core/Event.h"
#include "platform/core/Reflection.h"
#include "platform/core/Routine.h"
#include "pooling/StandardPoolable.h"
#include "units/UnitSensor.h"

#include <glm/glm.hpp>

#include <vector>

namespace br::game {

class UnitCore;

class GlaivePoolable : public StandardPoolable {
    BR_COMPONENT(GlaivePoolable)
public:
    /// World units from a goal within which the glaive counts as there.
    static constexpr float kArrived = 0.1f;
    /// Height above a cut unit's feet at which its hit effect appears.
    static constexpr float kHitEffectHeight = 1.0f;
    /// Degrees a second the blade turns about its up axis: three turns a second.
    static constexpr float kSpinRate = 1080.0f;

    static void Describe(TypeBuilder<GlaivePoolable>& t) {
        t.Field("speed", &GlaivePoolable::speed).Range(0.0, 1.0e4);
        t.Field("damage", &GlaivePoolable::damage);
        t.Field("returnDelay", &GlaivePoolable::returnDelay).Range(0.0, 1.0e4);
        t.Field("attackDelay", &GlaivePoolable::attackDelay).Range(0.0, 1.0e4);
        t.Field("attackSensor", &GlaivePoolable::attackSensor);
        t.Field("mesh", &GlaivePoolable::mesh);
        t.Field("hitEffectRecipe", &GlaivePoolable::hitEffectRecipe);
        t.Field("hitSound", &GlaivePoolable::hitSound);
    }

    float speed = 12.0f;      ///< world units per second, out and back [>= 0]
    float damage = 1.0f;      ///< damage per cut
    float returnDelay = 1.0f; ///< seconds the glaive spins at its destination [>= 0]
    float attackDelay = 0.25f; ///< seconds between two cutting checks [>= 0]
    Ref<UnitSensor> attackSensor;   ///< the blade's reach
    Ref<GameObject> mesh;           ///< the visible blade, spun every frame
    Ref<PoolRecipe> hitEffectRecipe; ///< optional: placed on each unit cut
    Ref<AudioClipAsset> hitSound;    ///< played for each unit cut

    /// (this glaive) when it arrives back at the hand that threw it, before it goes to its pool.
    Event<GlaivePoolable&> ReturnedEvent;

    /// While set (on the legs), a unit cut on this leg is not cut again; cleared during the rest.
    bool ignoreSameTargets = true;
    /// Seconds to the next cutting check; set to attackDelay once, on creation.
    float currentAttackDelay = 0.0f;
    /// Survivors already cut on the current leg.
    std::vector<Ref<UnitCore>> attackedUnits;

    /// Starts the flight from where the glaive stands to targetPos and back to returnPoint.
    void Launch(GameObject& returnPoint, const glm::vec3& targetPos);

    /// Whether a flight is under way.
    bool flying() const { return flightRoutine.running(); }

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnPoolLeave() override;
    void OnPoolReturn() override;

private:
    Routine FlightRoutine(Ref<GameObject> returnPoint, glm::vec3 targetPos);
    void Cut();
    bool AlreadyCut(const UnitCore& unit) const;
    void Spin();

    RoutineHandle flightRoutine;
};

} // namespace br::game
