#pragma once
// A chest: touched by a unit (its signaller's layers) or bought, it opens once. The opening
// charges (effect and the "Open" animation); the animation's opening moment, relayed by
// ChestAnimationEvents, raises ChestOpenEvent, whose subscribers (the chest's loot, the arena that
// ends the level) run before the opening effect and sound start. Without that animation moment
// the chest never announces its opening.
#include "platform/audio/AudioAssets.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Reflection.h"
#include "platform/fx/ParticleSystem.h"

namespace br {
class Animator;
}

namespace br::game {

class LootEvents;
class UnitCore;

class ChestController final : public Behaviour {
    BR_COMPONENT(ChestController)
public:
    static constexpr const char* kOpenTrigger = "Open";

    static void Describe(TypeBuilder<ChestController>& t) {
        t.Field("chestOpenEffect", &ChestController::chestOpenEffect);
        t.Field("chestChargeEffect", &ChestController::chestChargeEffect);
        t.Field("lootSpawnLocation", &ChestController::lootSpawnLocation);
        t.Field("chestOpenSound", &ChestController::chestOpenSound);
    }

    /// (the chest) once, at the opening moment of its animation.
    Event<ChestController&> ChestOpenEvent;
    Ref<ParticleSystem> chestOpenEffect;
    Ref<ParticleSystem> chestChargeEffect;
    Ref<GameObject> lootSpawnLocation; ///< where the chest's loot starts its arc
    Ref<AudioClipAsset> chestOpenSound;
    bool triggered = false;

    /// Starts the opening; a chest already opening or open ignores it.
    void OpenChest();
    /// The animation's opening moment: announces the opening, then its effect and sound.
    void OnChestOpen();

protected:
    void OnCreate() override;

private:
    void OnContact(UnitCore& /*unit*/) { OpenChest(); }

    Animator* animator_ = nullptr; // below the chest; found on creation
    LootEvents* lootEvents_ = nullptr;
    bool announced_ = false;
};

} // namespace br::game
