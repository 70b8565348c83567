#pragma once
// A hero: a unit with a type, a tier, two walking speeds and a follower brain.
//
// - Speeds: it walks at freeSpeed and switches to lockedSpeed while its brain has a target. Both
//   are base speeds: the mover's multiplier in force (a speed boost, a slow) still applies.
// - Feedback: a medium vibration pulse on every hit, a heavy one when it dies.
// - Crosshair: every change of its brain's target, and its death, is announced on the world's
//   PartyView (HeroTargetEvent) for the HUD, which sits above heroes and listens.
// - Tiers: a T1 hero comes from its type's template (an UpgradableHeroCore) and becomes T2 in place;
//   the T3 hero is another template that the party puts in its place and whose arrival plays
//   PlayUpgradeEffect.
//
// "The model" is the object with the hero's animation controller (the first one in the hero or
// below it): the squash pulses scale it, never the hero's own object, so colliders, sensors and
// the agent keep their size.
#include "heroes/HeroBrain.h"
#include "heroes/PowerUpController.h"
#include "platform/core/Reflection.h"
#include "platform/fx/ParticleSystem.h"
#include "units/UnitCore.h"

#include <glm/glm.hpp>

namespace br {
class HapticsService;
class TweenManager;
} // namespace br

namespace br::game {

class PartyView;

class HeroUnitCore : public UnitCore {
    BR_COMPONENT(HeroUnitCore)
public:
    enum class HeroType : int { Warrior = 0, Lancer = 1, Wizard = 2, Ranger = 3 };
    enum class HeroTier : int { T1 = 0, T2 = 1, T3 = 2 };

    // The squash pulse: a quick stretch (ease-in cubic) then a settle at a scale the heroes keep.
    static constexpr float kSquashSeconds = 0.1f;
    static constexpr float kSettleSeconds = 0.5f;
    static constexpr float kSettledScale = 1.6f;
    static constexpr glm::vec3 kStartPulsePeak{4.0f, 2.0f, 4.0f};
    // The tier-change look: a flash fading from white to clear over kFlashSeconds while both
    // outlines grow to their thickness (world units) over kOutlineSeconds.
    static constexpr float kFlashSeconds = 1.0f;
    static constexpr float kOutlineSeconds = 2.0f;
    static constexpr float kInnerOutlineThickness = 0.05f;
    static constexpr float kOuterOutlineThickness = 0.1f;

    template <class C> static void Describe(TypeBuilder<C>& t) {
        UnitCore::Describe(t);
        t.Field("freeSpeed", &HeroUnitCore::freeSpeed).Range(0.0, 1.0e4);
        t.Field("lockedSpeed", &HeroUnitCore::lockedSpeed).Range(0.0, 1.0e4);
        t.Field("heroType", &HeroUnitCore::heroType);
        t.Field("heroTier", &HeroUnitCore::heroTier);
        t.Field("startWithPulse", &HeroUnitCore::startWithPulse);
        t.Field("accentColor", &HeroUnitCore::accentColor);
        t.Field("upgradeEffect", &HeroUnitCore::upgradeEffect);
    }

    Ref<HeroBrain> heroBrain;   ///< the unit's brain, when it is a hero brain; found on creation
    float freeSpeed = 3.5f;     ///< base speed without a target, world units per second [>= 0]
    float lockedSpeed = 3.5f;   ///< base speed while the brain has a target [>= 0]
    HeroType heroType = HeroType::Warrior;
    HeroTier heroTier = HeroTier::T1; ///< T1 → T2 through UpgradableHeroCore::UpgradeToT2
    bool startWithPulse = false;      ///< squash the model on the first frame
    Ref<PowerUpController> powerUpController; ///< the first one in the hero or below; found on creation
    glm::vec4 accentColor{1.0f};      ///< the type's colour, for the tier-change effects
    Ref<ParticleSystem> upgradeEffect;

    /// The brain's UnitSensedEvent: the speed for the new state, and the crosshair's target.
    void OnLockedOn(UnitCore* unit);
    void OnDamage(UnitCore& unit, float damage);
    void OnDeath(UnitCore& unit);
    /// The look of a tier change: both outlines, a flash into the accent colour, the particles.
    void PlayUpgradeEffect();

protected:
    void OnCreate() override;
    void OnStart() override;

    /// Scales the model from `from` to `peak` (ease-in cubic), then to kSettledScale.
    void SquashModel(const glm::vec3& from, const glm::vec3& peak);

    Ref<GameObject> model_;          ///< found on creation; may be missing
    TweenManager* tweens_ = nullptr; // services outlive every object of their world

private:
    void AnnounceTarget(GameObject* target);

    HapticsService* haptics_ = nullptr;
    PartyView* party_ = nullptr;
};

} // namespace br::game

template <>
struct br::EnumNames<br::game::HeroUnitCore::HeroType> {
    using HeroType = br::game::HeroUnitCore::HeroType;
    static constexpr std::pair<HeroType, const char*> members[] = {
        {HeroType::Warrior, "Warrior"}, {HeroType::Lancer, "Lancer"},
        {HeroType::Wizard, "Wizard"},   {HeroType::Ranger, "Ranger"}};
};
template <>
struct br::EnumNames<br::game::HeroUnitCore::HeroTier> {
    using HeroTier = br::game::HeroUnitCore::HeroTier;
    static constexpr std::pair<HeroTier, const char*> members[] = {
        {HeroTier::T1, "T1"}, {HeroTier::T2, "T2"}, {HeroTier::T3, "T3"}};
};
