#pragma once
// A power-up: every contact hands it to the whole party, but only the first contact since it left
// its pool takes the item (with its extra sound). It can be picked up in mid-arc.
#include "economy/loot/BaseCollectible.h"
#include "heroes/PowerUpController.h"
#include "platform/core/Reflection.h"

namespace br::game {

class PowerUpCollectible final : public BaseCollectible {
    BR_COMPONENT(PowerUpCollectible)
public:
    using PowerUpType = PowerUpController::PowerUpType;
    static constexpr float kSpinSpeed = 90.0f;  ///< degrees per second of the model
    static constexpr float kBobBase = 0.75f;    ///< local height of the model
    static constexpr float kBobAmplitude = 0.5f;

    static void Describe(TypeBuilder<PowerUpCollectible>& t) {
        BaseCollectible::Describe(t);
        t.Field("powerUpType", &PowerUpCollectible::powerUpType);
        t.Field("meshTransform", &PowerUpCollectible::meshTransform);
        t.Field("collectSound", &PowerUpCollectible::collectSound);
    }

    PowerUpType powerUpType = PowerUpType::Shield;
    Ref<GameObject> meshTransform; ///< spun and bobbed
    Ref<AudioClipAsset> collectSound;
    bool triggered = false;

    void OnCollect(UnitCore& unit) override;

protected:
    void OnUpdate() override;
    void OnPoolLeave() override { triggered = false; }
};

} // namespace br::game
