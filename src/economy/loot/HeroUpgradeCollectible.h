#pragma once
// A hero upgrade: a hero (no other unit) that touches it recruits a hero of upgradeType or raises
// that hero's tier; the item is used up even when the party cannot take it. It shrinks away in a
// tenth of a second while its glow, left behind in the world, shrinks a moment later; only then
// does the item go back to its pool, the glow re-attached for the next drop.
//
// Its models wear the inner outline in accentColor: every mesh below it is moved to the outline
// layer, whose colour the renderer reads from "_innerOutlineColor".
#include "economy/loot/BaseCollectible.h"
#include "heroes/HeroUnitCore.h"
#include "platform/core/Reflection.h"

#include <glm/glm.hpp>

namespace br {
class TweenManager;
}

namespace br::game {

class HeroUpgradeCollectible final : public BaseCollectible {
    BR_COMPONENT(HeroUpgradeCollectible)
public:
    using HeroType = HeroUnitCore::HeroType;
    static constexpr int kInnerOutlineLayer = 8;
    static constexpr float kShrinkSeconds = 0.1f;
    static constexpr float kEffectDelay = 0.05f; ///< seconds between the item's and the glow's shrink
    static constexpr glm::vec3 kEffectLocalPosition{0.0f, 0.04f, 0.0f};
    static constexpr float kEffectLocalScale = 1.5f;

    static void Describe(TypeBuilder<HeroUpgradeCollectible>& t) {
        BaseCollectible::Describe(t);
        t.Field("effectTransform", &HeroUpgradeCollectible::effectTransform);
        t.Field("upgradeType", &HeroUpgradeCollectible::upgradeType);
        t.Field("accentColor", &HeroUpgradeCollectible::accentColor);
        t.Field("indicatorCradle", &HeroUpgradeCollectible::indicatorCradle);
    }

    Ref<GameObject> effectTransform; ///< the glow that shrinks on its own
    HeroType upgradeType = HeroType::Warrior;
    glm::vec4 accentColor{1.0f};
    Ref<GameObject> indicatorCradle; ///< turned to the main camera every frame
    bool triggered = false;

    void OnCollect(UnitCore& unit) override;
    /// Run by the delayed call named "ShrinkEffect".
    void ShrinkEffect();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnLateUpdate() override;
    void OnPoolLeave() override { triggered = false; }

private:
    void Finish();

    TweenManager* tweens_ = nullptr;
    Ref<GameObject> camera_; ///< the main camera's object, taken on the first frame
};

} // namespace br::game
