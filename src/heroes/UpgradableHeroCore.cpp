/*
 * Turns a tier-1 hero into a tier-2 one on the same object and gives it the look of joining the
 * party. OnCreate finds the attack and the health bar once, and UpgradeToT2 later writes the new
 * health, damage and cooldown straight into the hero and its attack. The parts it drives are
 * null-checked, so a hero without one of them still gets the rest.
 */
#include "heroes/UpgradableHeroCore.h"

#include "combat/BaseAttack.h"
#include "platform/tween/TweenManager.h"
#include "units/HPBarController.h"
#include "units/UnitVFX.h"

namespace br::game {

namespace {
constexpr glm::vec4 kWhite{1.0f};
constexpr glm::vec4 kBlack{0.0f, 0.0f, 0.0f, 1.0f};
constexpr glm::vec4 kClear{0.0f};
} // namespace

void UpgradableHeroCore::OnCreate() {
    HeroUnitCore::OnCreate();
    attack_ = GetComponent<BaseAttack>();
    hpBar_ = GetComponentInChildren<HPBarController>(true);
    if (UnitVFX* vfx = unitVFX.get()) {
        vfx->SetInnerOutlineColor(kBlack);
        vfx->SetInnerOutlineThickness(kInnerOutlineThickness);
        vfx->ToggleOutline(true, false);
    }
}

void UpgradableHeroCore::UpgradeToT2() {
    if (heroTier != HeroTier::T1) return;
    heroTier = HeroTier::T2;
    // Has to come before maxHP changes, because the fraction is taken of the old maximum: 3 of 6
    // health with upgradedHP 10 becomes 3 / 6 * 10 = 5.
    currentHP = currentHP / maxHP * upgradedHP;
    maxHP = upgradedHP;
    if (BaseAttack* attack = attack_.get()) {
        attack->damage = upgradedDamage;
        attack->cooldown = upgradedAttackCooldown;
        // The boost doubled the tier-1 damage, which is gone: it doubles the new one instead.
        if (PowerUpController* powerUps = powerUpController.get(); powerUps && powerUps->warmongerActive)
            attack->damage = upgradedDamage * PowerUpController::kWarmongerFactor;
    }
    // Refreshed after both health values have changed, so the bar is not updated from a new
    // current value and an old maximum.
    if (HPBarController* bar = hpBar_.get()) bar->UpdateHPBar();
    SquashModel(glm::vec3(1.0f), kUpgradePulsePeak);
    PlayUpgradeEffect();
}

void UpgradableHeroCore::T1Effect() {
    if (UnitVFX* vfx = unitVFX.get()) {
        vfx->FadeWithFlash(kWhite, glm::vec4(glm::vec3(accentColor), 0.0f), kFlashSeconds);
        vfx->FadeInOutlines(kInnerOutlineThickness, kOuterOutlineThickness, kBlack, kClear, kOutlineSeconds);
    }
    if (ParticleSystem* effect = spawnEffect.get()) effect->Play(true);
    if (GameObject* model = model_.get(); model && tweens_)
        tweens_->Scale(*model, kJoinScale, kJoinSeconds).From(kJoinStartScale);
}

} // namespace br::game
