#pragma once
// The party as the rest of the game sees it, one per world: the hero the joystick steers, and the
// announcements heroes and the party make for the HUD. The HUD sits above heroes in the module
// chain, so heroes never call it: they raise these events and the HUD's controllers subscribe.
//
// The party (PlayerManager) keeps activeHero up to date and raises PowerUpGainedEvent,
// HeroSpawnedEvent and HeroUpgradedEvent; each hero core raises HeroTargetEvent. Readers take the
// view once, on creation, with Of(world()). It lives as long as its world, across scene loads, so
// it holds heroes by Ref (empty once a hero is gone) and its subscriptions are tied to their
// subscribers.
#include "heroes/HeroUnitCore.h"
#include "heroes/PowerUpController.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"
#include "platform/core/WorldSetting.h"

namespace br::game {

class PartyView final : public Service {
public:
    /// The world's view. The game's services install it (app/catalogue/GameServices.h); a world set
    /// up without them gets one on first use, as the settings facade does.
    static PartyView& Of(World& world) { return WorldSetting<PartyView>(world); }

    /// The hero the joystick steers; empty before the party has one and once it is gone.
    Ref<HeroUnitCore> activeHero;

    /// (the hero's type, the object its brain has locked on to, or null when it has lost its
    /// target or died) whenever a hero's target changes.
    Event<HeroUnitCore::HeroType, GameObject*> HeroTargetEvent;
    /// (the power-up) once for every hero the party gives it to (a party of three: three raises in
    /// the same frame). Not raised when a power-up is carried over to a tier-3 hero.
    Event<PowerUpController::PowerUpType> PowerUpGainedEvent;
    /// (the hero, just made from its template and watched by the party, which places it next)
    /// for every hero the party makes: the starting party, a joining hero and a tier-3 copy.
    Event<HeroUnitCore&> HeroSpawnedEvent;
    /// (the hero at its new tier: the same object after T1 → T2, the copy after T2 → T3) once
    /// its tier change is complete.
    Event<HeroUnitCore&> HeroUpgradedEvent;
};

} // namespace br::game
