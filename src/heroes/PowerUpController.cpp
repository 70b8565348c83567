/*
 * Applies shield, hotshot and warmonger to the unit above it in the hierarchy and shows their
 * effects. Each Apply method sets an active flag, which the party reads to carry power-ups over to
 * another hero; only the shield's is cleared again, by OnDamage.
 */
#include "heroes/PowerUpController.h"

#include "platform/core/Transform.h"
#include "platform/math/MathUtil.h"
#include "pooling/PoolingManager.h"
#include "units/UnitMover.h"

namespace br::game {

void PowerUpController::OnCreate() {
    coreUnit = GetComponentInParent<UnitCore>(true);
    attack_ = GetComponentInParent<BaseAttack>(true);
    if (UnitCore* core = coreUnit.get()) {
        hpBar = core->gameObject().GetComponentInChildren<HPBarController>(true);
        core->DamageEvent.Subscribe(this, &PowerUpController::OnDamage);
    }
}

// The amount replaces what is left and is not added to it: 30 left and 100 given makes 100. It is
// set before the bar is refreshed, so the bar can show it.
void PowerUpController::ApplyShield(float amount, bool playEffect) {
    UnitCore* core = coreUnit.get();
    if (core == nullptr) return;
    core->currentShield = amount;
    if (HPBarController* bar = hpBar.get()) bar->UpdateHPBar();
    if (GameObject* bubble = shieldSphere.get()) bubble->SetActive(true);
    if (playEffect && shieldFormEffect) shieldFormEffect->Play(true);
    shieldActive = true;
}

void PowerUpController::OnDamage(UnitCore& /*unit*/, float /*damage*/) {
    UnitCore* core = coreUnit.get();
    // Clearing shieldActive makes the break happen once per shield; later hits stop at this test
    // until ApplyShield sets it again.
    if (!shieldActive || core == nullptr || core->currentShield > 0.0f) return;
    shieldActive = false;
    if (GameObject* bubble = shieldSphere.get()) bubble->SetActive(false);
    if (PoolingManager* pools = PoolingManager::instance(world()); pools && shieldBreakEffect)
        if (StandardPoolable* effect = pools->Request(shieldBreakEffect))
            effect->transform().SetPosition(transform().position() + math::kUp * kBreakEffectHeight);
}

// The flag is ignored: the trails come on either way.
void PowerUpController::ApplyHotshot(bool /*playEffect*/) {
    // The mover's one multiplier: the base speed is kept, so a second boost lands on 1.25 × base
    // again rather than compounding.
    if (UnitCore* core = coreUnit.get(); core && core->mover) core->mover->SetSpeedMultiplier(kHotshotMultiplier);
    if (GameObject* trails = hotshotTrails.get()) trails->SetActive(true);
    hotshotActive = true;
}

void PowerUpController::ApplyWarmonger(bool playEffect) {
    for (const Ref<ParticleSystem>& effect : warmongerEffects)
        if (ParticleSystem* system = effect.get()) system->Play(true);
    if (playEffect && warmongerActivationEffect) warmongerActivationEffect->Play(true);
    // damage is multiplied in place, so a second application would compound; the flag lets the
    // effects replay but the factor count once.
    if (!warmongerActive)
        if (BaseAttack* attack = attack_.get()) attack->damage *= kWarmongerFactor;
    warmongerActive = true;
}

} // namespace br::game
