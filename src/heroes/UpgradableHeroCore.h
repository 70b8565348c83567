#pragma once
// A tier-1 hero, as every hero type's party template is: it can become tier 2 in place (more
// health, a stronger and quicker attack, a bigger model) and names the tier-3 template that the
// party puts in its place after that. It wears a thin black inner outline from creation on.
#include "heroes/HeroUnitCore.h"
#include "platform/core/Reflection.h"
#include "platform/fx/ParticleSystem.h"

namespace br::game {

class BaseAttack;
class HPBarController;

class UpgradableHeroCore final : public HeroUnitCore {
    BR_COMPONENT(UpgradableHeroCore)
public:
    static constexpr glm::vec3 kUpgradePulsePeak{3.0f, 1.75f, 3.0f};
    // Joining the party: the model grows from half size to kJoinScale.
    static constexpr float kJoinStartScale = 0.5f;
    static constexpr float kJoinScale = 1.4f;
    static constexpr float kJoinSeconds = 0.4f;

    static void Describe(TypeBuilder<UpgradableHeroCore>& t) {
        HeroUnitCore::Describe(t);
        t.Field("spawnEffect", &UpgradableHeroCore::spawnEffect);
        t.Field("upgradedHP", &UpgradableHeroCore::upgradedHP).Range(0.0, 1.0e6);
        t.Field("upgradedDamage", &UpgradableHeroCore::upgradedDamage);
        t.Field("upgradedAttackCooldown", &UpgradableHeroCore::upgradedAttackCooldown).Range(0.0, 1.0e4);
        t.Field("t3HeroPrefab", &UpgradableHeroCore::t3HeroPrefab);
    }

    Ref<ParticleSystem> spawnEffect;    ///< played when the hero joins the party
    float upgradedHP = 10.0f;           ///< full health at tier 2 [> 0]
    float upgradedDamage = 1.0f;        ///< attack damage at tier 2
    float upgradedAttackCooldown = 1.0f; ///< attack cooldown at tier 2, seconds [>= 0]
    Ref<HeroUnitCore> t3HeroPrefab;     ///< the template of the tier-3 hero that replaces this one

    /// T1 → T2 in place; a hero above T1 is left as it is. The hero keeps its fraction of health,
    /// and an active damage boost doubles the new tier's damage too.
    void UpgradeToT2();
    /// The look of a hero joining the party.
    void T1Effect();

protected:
    void OnCreate() override;

private:
    Ref<BaseAttack> attack_;    ///< on the hero's own object
    Ref<HPBarController> hpBar_; ///< below the hero
};

} // namespace br::game
