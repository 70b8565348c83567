#pragma once
// The three power-ups of one hero: a shield, a speed boost (Hotshot) and a damage boost
// (Warmonger). They have no duration: the boosts last as long as the hero lives in the level, the
// shield until a hit uses it up. The party hands them to every hero at once and carries them over
// to a hero's tier-3 form (without their activation effects).
//
// The shield is the unit's own shield (UnitCore): this only assigns it and notices when a hit has
// broken it. The speed boost is the mover's one multiplier, so a second boost changes nothing and
// a later slow replaces it (the trails stay on). The damage boost doubles the attack's damage once.
#include "combat/BaseAttack.h"
#include "platform/content/PoolRecipe.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/fx/ParticleSystem.h"
#include "units/HPBarController.h"
#include "units/UnitCore.h"

#include <vector>

namespace br::game {

class PowerUpController final : public Behaviour {
    BR_COMPONENT(PowerUpController)
public:
    enum class PowerUpType : int { Shield = 0, Hotshot = 1, Warmonger = 2 };

    /// The speed boost's multiplier on the base speed.
    static constexpr float kHotshotMultiplier = 1.25f;
    /// The damage boost's factor on the attack's damage.
    static constexpr float kWarmongerFactor = 2.0f;
    /// World units above this object at which the shield's break effect appears.
    static constexpr float kBreakEffectHeight = 1.0f;

    static void Describe(TypeBuilder<PowerUpController>& t) {
        t.Field("shieldSphere", &PowerUpController::shieldSphere);
        t.Field("shieldFormEffect", &PowerUpController::shieldFormEffect);
        t.Field("shieldBreakEffect", &PowerUpController::shieldBreakEffect);
        t.Field("hotshotTrails", &PowerUpController::hotshotTrails);
        t.Field("warmongerActivationEffect", &PowerUpController::warmongerActivationEffect);
        t.Field("warmongerEffects", &PowerUpController::warmongerEffects);
    }

    // Authored.
    Ref<GameObject> shieldSphere;             ///< the bubble, on while the shield is
    Ref<ParticleSystem> shieldFormEffect;     ///< when a shield is granted with its effect
    Ref<PoolRecipe> shieldBreakEffect;        ///< spawned where the shield breaks
    Ref<GameObject> hotshotTrails;            ///< shown while the speed boost is on
    Ref<ParticleSystem> warmongerActivationEffect; ///< when the damage boost is granted with its effect
    std::vector<Ref<ParticleSystem>> warmongerEffects; ///< played whenever the damage boost is applied

    // Found on creation.
    Ref<UnitCore> coreUnit;       ///< on this object or its nearest parent that has one
    Ref<HPBarController> hpBar;   ///< below coreUnit

    // Which power-ups the hero has; the party and the buyables read them.
    bool shieldActive = false;
    bool hotshotActive = false;
    bool warmongerActive = false;

    /// Sets the unit's shield to `amount`, replacing what was left of it, and shows the bubble.
    void ApplyShield(float amount, bool playEffect);
    /// 1.25 × the base speed; a second boost leaves it there. `playEffect` changes nothing here.
    void ApplyHotshot(bool playEffect);
    /// Doubles the attack's damage the first time; every time, replays the boost's effects.
    void ApplyWarmonger(bool playEffect);
    /// After each accepted hit: a shield at 0 or below is gone.
    void OnDamage(UnitCore& unit, float damage);

protected:
    void OnCreate() override;

private:
    Ref<BaseAttack> attack_; ///< on this object or its nearest parent that has one
};

} // namespace br::game

template <>
struct br::EnumNames<br::game::PowerUpController::PowerUpType> {
    using PowerUpType = br::game::PowerUpController::PowerUpType;
    static constexpr std::pair<PowerUpType, const char*> members[] = {
        {PowerUpType::Shield, "Shield"}, {PowerUpType::Hotshot, "Hotshot"}, {PowerUpType::Warmonger, "Warmonger"}};
};
