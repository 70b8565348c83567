#pragma once
// The centaur: an enemy with three moves of its own instead of an attack component. With its
// glaive in hand it sweeps a target that is close and in front, and throws the glaive at one
// further off, aiming through a ground telegraph that trails the target while the throw charges;
// with the glaive away (until it flies back) it can only stomp. Patrol, sensing, difficulty and
// death are the enemy brain's; only the chase step is replaced.
//
// Contracts:
// - A move is chosen only for a target in front: strictly within kFrontAngle degrees either side
//   of the centaur's facing, measured about the vertical. Otherwise, and out of every range, the
//   centaur chases as any enemy does.
// - The clips time the sweep and the stomp: the animation relays (CentaurAnimationEvents) call
//   OnSweepBegin / OnSweepEnd / OnSweepRecover, OnStomp / OnStompRecover and OnThrow. From the
//   choice of a sweep or a stomp until its recover event the centaur stands, does not turn, and
//   keeps its target (sensing blocked); on recovering it turns toward that target again.
// - A sweep hurts each unit once, however long it stays in the sweep's reach; a stomp hurts
//   whoever is in reach at the moment it lands.
// - A throw aims for glaiveThrowDelay seconds, the telegraph easing after the target (dt × kAimRate
//   of the gap each frame) and its inner disc growing with the charge; then "Throw" is set and the
//   clip's OnThrow releases the glaive at the telegraph's last point (kShotHeight above it) and
//   announces the release (CombatEvents::SkillshotReleased). A target lost while aiming abandons
//   the throw: no trigger, the telegraph goes back, the chase resumes with sensing unblocked.
// - Destroyed with a telegraph out, the centaur gives it back; with the glaive in flight, it stops
//   listening for its return (the glaive finishes its flight and pools itself).
#include "enemies/CentaurAnimator.h"
#include "enemies/EnemyBrain.h"
#include "platform/audio/AudioAssets.h"
#include "platform/content/PoolRecipe.h"
#include "platform/core/Routine.h"
#include "platform/fx/ParticleSystem.h"

#include <glm/glm.hpp>

#include <vector>

namespace br::game {

class CombatEvents;
class GlaivePoolable;
class SkillshotPoolable;

class CentaurBrain final : public EnemyBrain {
    BR_COMPONENT(CentaurBrain)
public:
    /// Degrees either side of the facing within which a target counts as in front (exclusive).
    static constexpr float kFrontAngle = 10.0f;
    /// Height above a hit unit's feet at which its hit effect appears.
    static constexpr float kHitEffectHeight = 1.0f;
    /// Share of the gap to the target the telegraph covers per second of aiming (at most all).
    static constexpr float kAimRate = 5.0f;
    /// Height above the telegraph at which the glaive is aimed: about a unit's middle.
    static constexpr float kShotHeight = 1.0f;

    static void Describe(TypeBuilder<CentaurBrain>& t) {
        EnemyBrain::Describe(t);
        t.Field("hitEffectRecipe", &CentaurBrain::hitEffectRecipe);
        t.Field("sweepDamage", &CentaurBrain::sweepDamage);
        t.Field("stompDamage", &CentaurBrain::stompDamage);
        t.Field("stompDistance", &CentaurBrain::stompDistance).Range(0.0, 1.0e4);
        t.Field("sweepDistance", &CentaurBrain::sweepDistance).Range(0.0, 1.0e4);
        t.Field("stompSensor", &CentaurBrain::stompSensor);
        t.Field("sweepSensor", &CentaurBrain::sweepSensor);
        t.Field("sweepHitSound", &CentaurBrain::sweepHitSound);
        t.Field("stompHitSound", &CentaurBrain::stompHitSound);
        t.Field("throwSound", &CentaurBrain::throwSound);
        t.Field("glaiveThrowDelay", &CentaurBrain::glaiveThrowDelay).Range(0.0, 1.0e4);
        t.Field("glaiveThrowDistance", &CentaurBrain::glaiveThrowDistance).Range(0.0, 1.0e4);
        t.Field("glaiveTransform", &CentaurBrain::glaiveTransform);
        t.Field("launchOrigin", &CentaurBrain::launchOrigin);
        t.Field("skillshotIndicatorRecipe", &CentaurBrain::skillshotIndicatorRecipe);
        t.Field("glaiveRecipe", &CentaurBrain::glaiveRecipe);
        t.Field("sweepEffect", &CentaurBrain::sweepEffect);
        t.Field("stompEffect", &CentaurBrain::stompEffect);
    }

    Ref<PoolRecipe> hitEffectRecipe; ///< placed kHitEffectHeight above each unit a sweep or stomp hits
    float sweepDamage = 2.0f;        ///< to each unit a sweep hits
    float stompDamage = 1.5f;        ///< to each unit a stomp hits
    float stompDistance = 2.0f;      ///< world units: a target nearer than this is stomped [>= 0]
    float sweepDistance = 2.5f;      ///< world units: a target nearer than this is swept [>= 0]
    Ref<UnitSensor> stompSensor;     ///< whom a stomp hits
    Ref<UnitSensor> sweepSensor;     ///< whom a sweep hits
    Ref<AudioClipAsset> sweepHitSound; ///< played as a sweep begins
    Ref<AudioClipAsset> stompHitSound; ///< played as a stomp lands
    Ref<AudioClipAsset> throwSound;    ///< played as the glaive leaves the hand
    float glaiveThrowDelay = 1.0f;     ///< seconds of aiming before "Throw" [>= 0]
    /// World units: a target nearer than this (and not within sweepDistance) draws a throw [>= 0].
    float glaiveThrowDistance = 9.0f;
    Ref<GameObject> glaiveTransform;   ///< the glaive in hand; hidden while it is thrown
    Ref<GameObject> launchOrigin;      ///< where the thrown glaive starts and comes back to
    Ref<PoolRecipe> skillshotIndicatorRecipe; ///< the aiming telegraph (a SkillshotPoolable)
    Ref<PoolRecipe> glaiveRecipe;             ///< the thrown glaive (a GlaivePoolable)
    Ref<ParticleSystem> sweepEffect;   ///< played as a sweep begins
    Ref<ParticleSystem> stompEffect;   ///< played as a stomp lands

    bool preparingSkillshot = false; ///< a throw is being aimed or waits for its release
    bool hasGlaive = true;           ///< the glaive is in hand
    bool attacking = false;          ///< a sweep or a stomp is under way
    Ref<CentaurAnimator> animator;   ///< on the same object, found on creation
    /// Survivors already hurt by the current sweep.
    std::vector<Ref<UnitCore>> attackedUnits;
    RoutineHandle sweepRoutine;      ///< the sweep's hurting, from OnSweepBegin to OnSweepEnd
    Ref<GlaivePoolable> lastGlaive;  ///< the glaive in flight
    glm::vec3 glaiveShootPosition{0.0f}; ///< where the next release aims
    Ref<SkillshotPoolable> skillshot;    ///< the telegraph while aiming

    void DoChase() override;

    // The moments the clips mark, through CentaurAnimationEvents.
    void OnSweepBegin();
    void OnSweepEnd();
    void OnSweepRecover();
    void OnStomp();
    void OnStompRecover();
    void OnThrow();

    /// The thrown glaive's ReturnedEvent: back in hand (announced as CombatEvents::GlaiveCaught).
    void OnGlaiveReturned(GlaivePoolable& glaive);
    /// Ends a throw: target forgotten (picked again at the next search), aiming over, the agent
    /// stopped, sensing unblocked.
    void ClearSkillshotState();

    /// Whether a target at `signedAngle` degrees from the facing counts as in front.
    static bool InFront(float signedAngle) { return -kFrontAngle < signedAngle && signedAngle < kFrontAngle; }
    /// The signed angle, about the vertical, from the centaur's facing to `point`.
    float AngleTo(const glm::vec3& point) const;
    bool aiming() const { return glaiveShotRoutine.running(); }
    /// Whether the target search is held (a move or an aim under way).
    bool sensingBlocked() const { return blockSensing; }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    Routine SweepRoutine();
    Routine GlaiveShotRoutine();
    void HitEffectAt(const UnitCore& unit);
    void Recover();

    RoutineHandle glaiveShotRoutine;
    CombatEvents* combatEvents_ = nullptr; // services outlive every object of their world
};

} // namespace br::game
