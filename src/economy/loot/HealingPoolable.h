#pragma once
// A healing item: every party hero is healed by healAmount. It is taken only if it healed someone;
// a party at full health leaves it lying, and it hops in place to say so (one hop at a time). It
// can be picked up in mid-arc.
#include "economy/loot/BaseCollectible.h"
#include "platform/core/Reflection.h"
#include "platform/tween/Tween.h"

namespace br {
class TweenManager;
}

namespace br::game {

class HealingPoolable final : public BaseCollectible {
    BR_COMPONENT(HealingPoolable)
public:
    static constexpr float kSpinSpeed = 90.0f; ///< degrees per second of the model
    // The refusal hop: a jump in place.
    static constexpr float kHopPower = 3.0f;
    static constexpr int kHopJumps = 2;
    static constexpr float kHopSeconds = 1.0f;

    static void Describe(TypeBuilder<HealingPoolable>& t) {
        BaseCollectible::Describe(t);
        t.Field("healAmount", &HealingPoolable::healAmount).Range(0.0, 1.0e6);
        t.Field("mesh", &HealingPoolable::mesh);
    }

    float healAmount = 5.0f; ///< health given to each hero
    Ref<GameObject> mesh;
    Tween jumpTween;

    void OnCollect(UnitCore& unit) override;

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnPoolLeave() override;

private:
    TweenManager* tweens_ = nullptr;
};

} // namespace br::game
