#pragma once
// The common part of every attack: it counts down its own cooldown while the level runs, asks its
// attack sensor whether anything is in reach, and when something is, performs the attack on the
// units found, plays its effect and sound and tells listeners (the animator starts the swing).
// Brains never fire attacks: movement brings the unit into reach and the attack fires by itself.
#include "effects/BaseCustomEffect.h"
#include "platform/audio/AudioAssets.h"
#include "platform/content/PoolRecipe.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Reflection.h"
#include "units/AttackSignal.h"
#include "units/UnitSensor.h"

namespace br::game {

class UnitCore;

class BaseAttack : public AttackSignal {
public:
    /// Seconds before the next look after a look that found nobody in reach.
    static constexpr float kRetryDelay = 0.1f;
    /// Height above a struck unit's feet at which its hit effect appears.
    static constexpr float kHitEffectHeight = 1.0f;

    template <class C> static void Describe(TypeBuilder<C>& t) {
        t.Field("cooldown", &BaseAttack::cooldown).Range(0.0, 1.0e4);
        t.Field("damage", &BaseAttack::damage);
        t.Field("attackSound", &BaseAttack::attackSound);
        t.Field("hitSound", &BaseAttack::hitSound);
        t.Field("hitEffectRecipe", &BaseAttack::hitEffectRecipe);
        t.Field("attackEffect", &BaseAttack::attackEffect);
        t.Field("attackSensor", &BaseAttack::attackSensor);
    }

    float cooldown = 1.0f; ///< seconds between two attacks [>= 0]
    float damage = 1.0f;   ///< damage dealt to each struck unit
    Ref<AudioClipAsset> attackSound;  ///< played when the attack fires
    Ref<AudioClipAsset> hitSound;     ///< played for each struck unit
    Ref<PoolRecipe> hitEffectRecipe;  ///< pooled effect placed on each struck unit
    Ref<BaseCustomEffect> attackEffect; ///< optional, played when the attack fires
    Ref<UnitSensor> attackSensor;     ///< decides whether and whom to attack

    /// While set, the countdown stands still and nothing fires (the scorpion's evade).
    bool block = false;

    /// One countdown step; fires when it runs out and the sensor finds someone.
    virtual void SenseForAttack();
    /// Raises AttackEvent; for attacks that fire outside SenseForAttack.
    virtual void InvokeAttackEvent(const UnitList& units);
    /// What the attack does to the units found when it fires.
    virtual void PerformAttack(const UnitList& units) = 0;

    float currentCooldown() const { return currentAttackCooldown; }

protected:
    void OnCreate() override;
    void OnUpdate() override;

    /// Damages the unit, then gives the hit its effect and sound (also when the unit was already
    /// dead and refused the damage). `soundFirst` swaps the last two, as the sweeps do. True if
    /// this strike killed the unit.
    bool Strike(UnitCore& unit, bool soundFirst = false);
    void PlayHitEffect(const UnitCore& unit);
    void PlayClip(const AudioClipAsset* clip);

    float currentAttackCooldown = 0.0f;
};

} // namespace br::game
