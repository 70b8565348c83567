#pragma once
// A merchant's stall. On its first frame every stock entry gets its spot, copied from the entry's
// template, parented under the merchant and kept inactive. The first unit its signaller reports
// opens the stall (the "OpenStall" animation) and throws one orb per spawn config, all at once:
// each waits 0.9 s, plays the open sound, flies from `from` to `to` along an arc 4 units high for
// 0.5 s, lands, plays its appear effect a unit above the landing point and shows a spot there.
//
// Which spot an orb shows is a seeded weighted roll (RNGManager) over every entry's
// CalculateWeight of its base weight; the entry chosen has its weight set to 0, so no spot is
// shown twice by one stall, and an orb whose roll finds no positive weight shows nothing. Every
// instance is weighed at every roll, also those already shown: a shown hero spot may choose its
// hero anew, and keeps the one chosen last. The stall never closes; unbought spots stay.
#include "economy/loot/BuyableController.h"
#include "platform/audio/AudioAssets.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/core/Routine.h"
#include "platform/fx/ParticleSystem.h"

#include <glm/glm.hpp>

#include <vector>

namespace br {
class Animator;
}

namespace br::game {

class UnitCore;

class MerchantController final : public Behaviour {
    BR_COMPONENT(MerchantController)
public:
    static constexpr const char* kOpenTrigger = "OpenStall";
    static constexpr float kOrbDelay = 0.9f;     ///< seconds of game time from the opening to the throw
    static constexpr float kOrbFlight = 0.5f;    ///< seconds of game time in the air
    static constexpr float kOrbArcHeight = 8.0f; ///< ParabolicLerp's height: an apex of 4 units
    static constexpr float kEffectLift = 1.0f;   ///< the appear effect sits this far above the landing

    /// One entry of the stock.
    struct BuyableConfig {
        static void Describe(TypeBuilder<BuyableConfig>& t) {
            t.Field("prefab", &BuyableConfig::prefab);
            t.Field("weight", &BuyableConfig::weight).Range(0.0, 1.0e6);
        }
        Ref<BuyableController> prefab; ///< the spot's template
        float weight = 1.0f;           ///< base weight; 0 once the entry has been offered
        Ref<BuyableController> instance; ///< the copy made on the first frame
    };

    /// One orb thrown when the stall opens.
    struct OrbSpawnConfig {
        static void Describe(TypeBuilder<OrbSpawnConfig>& t) {
            t.Field("from", &OrbSpawnConfig::from);
            t.Field("to", &OrbSpawnConfig::to);
            t.Field("cradle", &OrbSpawnConfig::cradle);
            t.Field("appearEffect", &OrbSpawnConfig::appearEffect);
        }
        Ref<GameObject> from;   ///< where the orb starts
        Ref<GameObject> to;     ///< where it lands and its spot is shown
        Ref<GameObject> cradle; ///< the orb's visible object
        Ref<ParticleSystem> appearEffect;
    };

    static void Describe(TypeBuilder<MerchantController>& t) {
        t.Field("openSound", &MerchantController::openSound);
        t.Field("buyables", &MerchantController::buyables);
        t.Field("spawnConfig", &MerchantController::spawnConfig);
    }

    Ref<AudioClipAsset> openSound;
    std::vector<BuyableConfig> buyables;
    std::vector<OrbSpawnConfig> spawnConfig;
    bool triggered = false;

    /// Chooses one entry by weighted roll and shows its spot at `pos` (nothing if none weighs).
    void SpawnBuyable(const glm::vec3& pos);

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    void OnContact(UnitCore& unit);
    Routine OrbRoutine(std::size_t index);

    Animator* animator_ = nullptr; // below the merchant; found on creation
    std::vector<float> weights_;   // reused by every roll
};

} // namespace br::game
