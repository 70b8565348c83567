#pragma once
// Every arrow, bolt, lance and lobbed missile: a pooled object that an attack requests and launches
// with a LaunchParams record, and that then flies by itself, either along an arc to a fixed point
// (Location) or straight ahead for a fixed time (Direction). On impact it hurts whoever its own
// blast sensor finds, places the effects, plays the hit sound, announces the units found and goes
// back to its pool.
//
// Contracts:
// - The damage is fixed at launch: a power-up gained during the flight does not change it.
// - The aim is fixed at launch too: a Location shot lands where its target stood, not where it went.
// - The projectile never holds a unit across frames; whatever it hurts is found at impact.
// - Every way a flight ends returns the projectile to its pool (impact, lifetime over, an unknown
//   target type, a reclaim by the pool), and the pool's return stops the flight routine, so a
//   copy inside the pool never moves or explodes.
// - Launch it in the frame it is requested: handed out, it stands where it last went back to the
//   pool, and its trigger touches whatever is there from the next contact phase on.
#include "platform/audio/AudioAssets.h"
#include "platform/content/PoolRecipe.h"
#include "platform/core/Event.h"
#include "platform/core/Reflection.h"
#include "pooling/StandardPoolable.h"
#include "units/UnitSensor.h"

#include <glm/glm.hpp>

namespace br::game {

class CombatEvents;
class UnitCore;

class ProjectilePoolable : public StandardPoolable {
    BR_COMPONENT(ProjectilePoolable)
public:
    /// Height above a damaged unit's feet at which its hit effect appears.
    static constexpr float kHitEffectHeight = 1.0f;

    /// One flight, as the attack that launches it fills it in.
    struct LaunchParams {
        enum class TargetType : int {
            Location = 0,  ///< an arc from `from` that lands exactly at `to`
            Direction = 1, ///< a straight line from `from` towards `to`, for `lifetime` seconds
        };

        TargetType targetType = TargetType::Location;
        glm::vec3 from{0.0f}; ///< start point
        glm::vec3 to{0.0f};   ///< landing point (Location) or a point giving the direction (Direction)
        float damage = 0.0f;  ///< dealt to each unit the blast finds
        /// Location: flight progress per second (the arc takes 1 / speed seconds) [> 0];
        /// Direction: world units per second.
        float speed = 1.0f;
        /// Location only: twice the apex above the straight line from `from` to `to`.
        float height = 0.0f;
        float lifetime = 10.0f;    ///< Direction only: seconds of flight
        Ref<PoolRecipe> hitEffect; ///< requested for each damaged unit
        Ref<AudioClipAsset> hitSound; ///< played for each damaged unit
    };
    using TargetType = LaunchParams::TargetType;

    template <class C> static void Describe(TypeBuilder<C>& t) {
        t.Field("attackEffectRecipe", &ProjectilePoolable::attackEffectRecipe);
        t.Field("attackSensor", &ProjectilePoolable::attackSensor);
        t.Field("projectileBlockers", &ProjectilePoolable::projectileBlockers);
    }

    Ref<PoolRecipe> attackEffectRecipe; ///< optional: the impact effect, placed where the projectile is
    Ref<UnitSensor> attackSensor;       ///< optional: the blast; whoever it finds at impact is damaged
    LayerMask projectileBlockers;       ///< layers whose colliders end the flight on contact

    /// (the units the blast sensor found) at each impact that has a sensor; the list is the
    /// sensor's own and is only good during the call (the ice quake's slow listens).
    Event<const UnitList&> AttackEvent;

    /// Seconds left of a Direction flight.
    float currentLifetime = 0.0f;

    /// Keeps the parameters, stops a flight still running and starts a new one, whose first step
    /// runs at once (the projectile is placed at `from` and makes its first move now).
    void Launch(const LaunchParams& param);
    /// The impact, wherever the projectile is: blast, effects, sounds, AttackEvent, back to the pool.
    virtual void DoAttack();

    /// A contact with a blocker ends the flight at once (a straight shot hitting a unit or a wall;
    /// a lobbed one caught by something on its way).
    void OnTriggerEnter(Component& other) override;

    const LaunchParams& GetLaunchParams() const { return launchParams; }
    /// Whether a flight is under way.
    bool flying() const { return launchRoutine.running(); }

    /// Where shots at a unit aim: its position plus its own up axis (one unit above the feet of
    /// an upright unit).
    static glm::vec3 AimPoint(const UnitCore& unit);

protected:
    void OnCreate() override;
    void OnPoolReturn() override;

    /// Damage, then the hit effect one unit above the feet and the hit sound (`soundFirst` swaps
    /// the last two, as the ricochet does; nothing tells them apart within a frame).
    void HitUnit(UnitCore& unit, bool soundFirst = false);
    /// The impact effect, at the projectile's position, if one is authored.
    void PlaceImpactEffect();

    LaunchParams launchParams;
    RoutineHandle launchRoutine;

private:
    CombatEvents* combatEvents_ = nullptr; // services outlive every object of their world

    Routine FlightRoutine();
    /// Turns the forward axis along `direction`; a zero direction keeps the current heading.
    void Face(const glm::vec3& direction);
};

} // namespace br::game

template <>
struct br::EnumNames<br::game::ProjectilePoolable::TargetType> {
    static constexpr std::pair<br::game::ProjectilePoolable::TargetType, const char*> members[] = {
        {br::game::ProjectilePoolable::TargetType::Location, "Location"},
        {br::game::ProjectilePoolable::TargetType::Direction, "Direction"}};
};
