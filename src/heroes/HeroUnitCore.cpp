/*
 * Connects a hero's brain, mover and damage events to its feedback. Creation looks up the parts
 * and services, then start subscribes to the brain and sets the walking speed. From there the
 * handlers turn a target change into a speed and an announcement, and hits or death into
 * vibration.
 */
#include "heroes/HeroUnitCore.h"

#include "heroes/PartyView.h"
#include "platform/anim/Animator.h"
#include "platform/core/World.h"
#include "platform/services/HapticsService.h"
#include "platform/tween/TweenManager.h"
#include "units/UnitMover.h"
#include "units/UnitVFX.h"

namespace br::game {

namespace {
constexpr glm::vec4 kWhite{1.0f};
constexpr glm::vec4 kBlack{0.0f, 0.0f, 0.0f, 1.0f};
} // namespace

void HeroUnitCore::OnCreate() {
    UnitCore::OnCreate();
    // With another kind of brain this stays null, yet target changes still arrive, since OnStart
    // subscribes through the base brain.
    heroBrain = dynamic_cast<HeroBrain*>(brain.get());
    powerUpController = GetComponentInChildren<PowerUpController>(true);
    DamageEvent.Subscribe(this, &HeroUnitCore::OnDamage);
    Animator* animator = GetComponentInChildren<Animator>(true);
    model_ = animator ? &animator->gameObject() : nullptr;
    tweens_ = world().service<TweenManager>();
    haptics_ = world().service<HapticsService>();
    party_ = &PartyView::Of(world());
}

void HeroUnitCore::OnStart() {
    if (BaseBrain* b = brain.get()) b->UnitSensedEvent.Subscribe(this, &HeroUnitCore::OnLockedOn);
    if (UnitMover* m = mover.get()) m->SetSpeed(freeSpeed);
    DeathEvent.Subscribe(this, &HeroUnitCore::OnDeath);
    if (startWithPulse) SquashModel(glm::vec3(1.0f), kStartPulsePeak);
}

// A null unit means the target is gone: the speed returns to freeSpeed and null is announced.
void HeroUnitCore::OnLockedOn(UnitCore* unit) {
    if (UnitMover* m = mover.get()) m->SetSpeed(unit ? lockedSpeed : freeSpeed);
    AnnounceTarget(unit ? &unit->gameObject() : nullptr);
}

void HeroUnitCore::OnDamage(UnitCore& /*unit*/, float /*damage*/) {
    if (haptics_) haptics_->Impact(HapticStrength::Medium);
}

void HeroUnitCore::OnDeath(UnitCore& /*unit*/) {
    if (haptics_) haptics_->Impact(HapticStrength::Heavy);
    // Withdraws the target, which would otherwise remain the last one announced for this hero
    // type.
    AnnounceTarget(nullptr);
}

void HeroUnitCore::AnnounceTarget(GameObject* target) {
    if (party_) party_->HeroTargetEvent.Raise(heroType, target);
}

void HeroUnitCore::PlayUpgradeEffect() {
    if (UnitVFX* vfx = unitVFX.get()) {
        vfx->ToggleOutline(true, true);
        // The flash ends on the accent's colour with zero alpha: (1, 0.5, 0, 1) gives (1, 0.5, 0,
        // 0).
        vfx->FadeWithFlash(kWhite, glm::vec4(glm::vec3(accentColor), 0.0f), kFlashSeconds);
        vfx->FadeInOutlines(kInnerOutlineThickness, kOuterOutlineThickness, kBlack, accentColor, kOutlineSeconds);
    }
    if (ParticleSystem* effect = upgradeEffect.get()) effect->Play(true);
}

// The start pulse goes from 1 to (4, 2, 4) in 0.1 s, then to 1.6 on each axis in 0.5 s. The end
// scale is kSettledScale whatever `from` was; without a model or tween service the scale is left
// alone.
void HeroUnitCore::SquashModel(const glm::vec3& from, const glm::vec3& peak) {
    GameObject* model = model_.get();
    if (model == nullptr || tweens_ == nullptr) return;
    Sequence squash = tweens_->Sequence();
    squash.Append(tweens_->Scale(*model, peak, kSquashSeconds).From(from).SetEase(Ease::InCubic))
        .Append(tweens_->Scale(*model, glm::vec3(kSettledScale), kSettleSeconds));
}

} // namespace br::game
