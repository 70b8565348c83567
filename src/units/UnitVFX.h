#pragma once
// How a unit looks when things happen to it: the white hit flash, timed colour fades and the two
// outlines, all through one property block shared by the unit's mesh renderers (no per-unit
// material copies), plus the death effect and sound, the hit sound and the heal particles.
#include "platform/audio/AudioAssets.h"
#include "platform/content/PoolRecipe.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/PropertyBlock.h"
#include "platform/fx/Renderer.h"

#include <glm/glm.hpp>

#include <vector>

namespace br::game {

class UnitCore;

class UnitVFX : public Behaviour {
    BR_COMPONENT(UnitVFX)
public:
    static constexpr float kHitSoundVolume = 1.25f;

    static void Describe(TypeBuilder<UnitVFX>& t) {
        t.Field("deathEffectRecipe", &UnitVFX::deathEffectRecipe);
        t.Field("hitSound", &UnitVFX::hitSound);
        t.Field("deathSound", &UnitVFX::deathSound);
        t.Field("healSound", &UnitVFX::healSound);
        t.Field("healEffect", &UnitVFX::healEffect);
        t.Field("flashDelay", &UnitVFX::flashDelay).Range(0.0, 100.0);
        t.Field("flashCount", &UnitVFX::flashCount).Range(0, 100);
        t.Field("damageFlashColor", &UnitVFX::damageFlashColor);
    }

    Ref<PoolRecipe> deathEffectRecipe; ///< placed where the unit dies
    Ref<AudioClipAsset> hitSound;      ///< on every hit, at volume 1.25
    Ref<AudioClipAsset> deathSound;    ///< at death, at volume 1
    Ref<AudioClipAsset> healSound;     ///< kept for the heal pickups; not played here
    Ref<ParticleSystem> healEffect;    ///< played on every heal
    float flashDelay = 0.1f;           ///< seconds of one flash cycle: lit for the first half [>= 0]
    int flashCount = 1;                ///< cycles per hit [>= 0]
    glm::vec4 damageFlashColor{1.0f};

    /// Mesh and skinned-mesh renderers of the unit's hierarchy, collected on creation.
    std::vector<Ref<Renderer>> renderers;
    RoutineHandle flashRoutine; ///< the running flash or fade
    PropertyBlock propertyBlock;

    const int flashAmountHash = PropertyBlock::PropertyToID("_flash");
    const int flashColorHash = PropertyBlock::PropertyToID("_flashColor");
    const int innerOutlineHash = PropertyBlock::PropertyToID("_innerOutlineColor");
    const int outerOutlineHash = PropertyBlock::PropertyToID("_outerOutlineColor");
    const int innerOutlineThicknessHash = PropertyBlock::PropertyToID("_innerThickness");
    const int outerOutlineThicknessHash = PropertyBlock::PropertyToID("_outerThickness");
    /// What the unit's block holds at most: the flash, inner and outer outline colours, and the
    /// flash amount and the two outline thicknesses.
    static constexpr std::size_t kBlockColors = 3, kBlockFloats = 3;
    static constexpr int innerOutlineLayer = 8;
    static constexpr int outerOutlineLayer = 13;

    /// Starts a flash unless a flash or a fade is running: hits during one do not restart it.
    void TriggerFlash(int count, float delay);
    /// Replaces any flash or fade with a fade of the flash colour (its alpha is the flash amount).
    void FadeWithFlash(const glm::vec4& from, const glm::vec4& to, float duration);
    /// Starts OutlineFadeRoutine; earlier outline fades are left running.
    void FadeInOutlines(float innerTarget, float outerTarget, const glm::vec4& innerColor, const glm::vec4& outerColor,
                        float duration);
    Routine OutlineFadeRoutine(float innerTarget, float outerTarget, glm::vec4 innerColor, glm::vec4 outerColor,
                               float duration);
    /// Outer wins over inner; neither puts the renderers back on layer 0.
    void ToggleOutline(bool inner, bool outer);
    void SetInnerOutlineColor(const glm::vec4& color);
    void SetOuterOutlineColor(const glm::vec4& color);
    void SetInnerOutlineThickness(float thickness);
    void SetOuterOutlineThickness(float thickness);

    void OnDamage(UnitCore& unit, float damage);
    void OnHeal(UnitCore& unit, float heal);
    void OnDeath(UnitCore& unit);

protected:
    void OnCreate() override;

private:
    Routine FlashRoutine(int count, float delay);
    Routine FadeRoutine(glm::vec4 from, glm::vec4 to, float duration);
    /// Sets the whole block on every renderer of the list.
    void ApplyBlock();
};

} // namespace br::game
