/*
 * Turns a unit's damage, heal and death events into flashes, particles, sounds and a pooled
 * effect, and animates its flash and outline values over time. Routines and setters write into one
 * shared property block, then ApplyBlock hands the whole block to the renderers, so an outline
 * step also carries the current flash values. Flash and fade share one routine handle and exclude
 * each other; outline fades run beside them on other properties. OnCreate must come first, since
 * it fills the renderer list and subscribes to the events.
 */
#include "units/UnitVFX.h"

#include "audio/SoundManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/MathUtil.h"
#include "pooling/PoolingManager.h"
#include "units/UnitCore.h"

namespace br::game {

void UnitVFX::OnCreate() {
    std::vector<Renderer*> found;
    gameObject().GetComponentsInChildren(found, true);
    renderers.clear();
    // A unit is first hit in the thick of a fight, where nothing may allocate: its block and each
    // renderer's copy get room now for every property the flashes, fades and outlines write.
    propertyBlock.Reserve(kBlockColors, kBlockFloats);
    for (Renderer* r : found)
        if (r->isMeshLike()) {
            renderers.emplace_back(r);
            r->ReservePropertyBlock(kBlockColors, kBlockFloats);
        }
    flashRoutine = {};
    if (auto* core = GetComponent<UnitCore>()) {
        core->DamageEvent.Subscribe(this, &UnitVFX::OnDamage);
        core->DeathEvent.Subscribe(this, &UnitVFX::OnDeath);
        core->HealEvent.Subscribe(this, &UnitVFX::OnHeal);
    }
}

// Must follow every change to the block, or the renderers keep the earlier values. A reference
// that no longer yields a renderer is skipped.
void UnitVFX::ApplyBlock() {
    for (const Ref<Renderer>& r : renderers)
        if (Renderer* renderer = r.get()) renderer->SetPropertyBlock(propertyBlock);
}

void UnitVFX::OnDamage(UnitCore& /*unit*/, float /*damage*/) {
    TriggerFlash(flashCount, flashDelay);
    // Outside the flash's guard: a hit during a running flash is still heard.
    if (SoundManager* sound = SoundManager::instance(world())) sound->PlaySound(hitSound, kHitSoundVolume);
}

void UnitVFX::OnHeal(UnitCore& /*unit*/, float /*heal*/) {
    if (healEffect) healEffect->Play(true);
}

void UnitVFX::OnDeath(UnitCore& /*unit*/) {
    if (PoolingManager* pools = PoolingManager::instance(world()); pools && deathEffectRecipe)
        if (StandardPoolable* effect = pools->Request(deathEffectRecipe))
            effect->transform().SetPosition(transform().position() + transform().up());
    if (SoundManager* sound = SoundManager::instance(world())) sound->PlaySound(deathSound, 1.0f);
}

void UnitVFX::TriggerFlash(int count, float delay) {
    if (flashRoutine.running()) return;
    flashRoutine = StartRoutine(FlashRoutine(count, delay));
}

Routine UnitVFX::FlashRoutine(int count, float delay) {
    // Written anew for each flash, because a fade may have left its own colour in the shared
    // block.
    propertyBlock.SetColor(flashColorHash, damageFlashColor);
    ApplyBlock();
    for (int i = 0; i < count; ++i) {
        propertyBlock.SetFloat(flashAmountHash, 1.0f);
        ApplyBlock();
        // One clock spans both halves, so time overshot while lit shortens the dark half. With
        // delay 0.1 and frames of 0.03, it is lit until 0.06 and dark until 0.12: two frames each.
        float elapsed = 0.0f;
        while (elapsed < delay * 0.5f) {
            elapsed += time().deltaTime;
            co_await NextFrame{};
        }
        propertyBlock.SetFloat(flashAmountHash, 0.0f);
        ApplyBlock();
        while (elapsed < delay) {
            elapsed += time().deltaTime;
            co_await NextFrame{};
        }
    }
    flashRoutine = {};
}

void UnitVFX::FadeWithFlash(const glm::vec4& from, const glm::vec4& to, float duration) {
    // A flash stopped midway leaves its amount in the block; the fade overwrites both colour and
    // amount.
    flashRoutine.Stop();
    flashRoutine = StartRoutine(FadeRoutine(from, to, duration));
}

// The colours are taken by value because the routine outlives the call that passed them. Time is
// added before the first write, so the fade starts one frame's step past `from`.
Routine UnitVFX::FadeRoutine(glm::vec4 from, glm::vec4 to, float duration) {
    float elapsed = 0.0f;
    while (elapsed < duration) {
        elapsed += time().deltaTime;
        const glm::vec4 c = math::Lerp(from, to, math::Clamp01(elapsed / duration));
        propertyBlock.SetColor(flashColorHash, c);
        propertyBlock.SetFloat(flashAmountHash, c.a);
        ApplyBlock();
        co_await NextFrame{};
    }
    // Lands exactly on `to`, and is the only write when duration is 0. The colour and amount stay
    // in the block until something else writes them.
    propertyBlock.SetColor(flashColorHash, to);
    propertyBlock.SetFloat(flashAmountHash, to.a);
    ApplyBlock();
    flashRoutine = {};
    co_await NextFrame{};
}

void UnitVFX::FadeInOutlines(float innerTarget, float outerTarget, const glm::vec4& innerColor,
                             const glm::vec4& outerColor, float duration) {
    StartRoutine(OutlineFadeRoutine(innerTarget, outerTarget, innerColor, outerColor, duration));
}

Routine UnitVFX::OutlineFadeRoutine(float innerTarget, float outerTarget, glm::vec4 innerColor, glm::vec4 outerColor,
                                    float duration) {
    propertyBlock.SetColor(innerOutlineHash, innerColor);
    propertyBlock.SetColor(outerOutlineHash, outerColor);
    ApplyBlock();
    float elapsed = 0.0f;
    while (elapsed < duration) {
        elapsed += time().deltaTime;
        const float t = elapsed / duration;
        propertyBlock.SetFloat(innerOutlineThicknessHash, math::Lerp(0.0f, innerTarget, t));
        propertyBlock.SetFloat(outerOutlineThicknessHash, math::Lerp(0.0f, outerTarget, t));
        ApplyBlock();
        co_await NextFrame{};
    }
    // Frame times seldom add up to duration exactly, so the targets are set outright; with
    // duration 0 they apply at once.
    propertyBlock.SetFloat(innerOutlineThicknessHash, innerTarget);
    propertyBlock.SetFloat(outerOutlineThicknessHash, outerTarget);
    ApplyBlock();
}

void UnitVFX::ToggleOutline(bool inner, bool outer) {
    // Both flags give 13, inner alone 8, neither 0. Colours and thicknesses in the block are
    // untouched.
    const int layer = outer ? outerOutlineLayer : (inner ? innerOutlineLayer : 0);
    for (const Ref<Renderer>& r : renderers)
        if (Renderer* renderer = r.get()) renderer->gameObject().SetLayer(layer);
}

// Holds even during an outline fade, which writes its colours only at its start.
void UnitVFX::SetInnerOutlineColor(const glm::vec4& color) {
    propertyBlock.SetColor(innerOutlineHash, color);
    ApplyBlock();
}

void UnitVFX::SetOuterOutlineColor(const glm::vec4& color) {
    propertyBlock.SetColor(outerOutlineHash, color);
    ApplyBlock();
}

// A running outline fade overwrites this at its next step.
void UnitVFX::SetInnerOutlineThickness(float thickness) {
    propertyBlock.SetFloat(innerOutlineThicknessHash, thickness);
    ApplyBlock();
}

void UnitVFX::SetOuterOutlineThickness(float thickness) {
    propertyBlock.SetFloat(outerOutlineThicknessHash, thickness);
    ApplyBlock();
}

} // namespace br::game
