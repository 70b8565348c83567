/*
 * Adds the component types of the heroes to the shared type registry, so a component class added
 * to this subsystem needs its own Register line here before the registry knows of it.
 */
#include "heroes/HeroesTypes.h"

#include "heroes/HeroBrain.h"
#include "heroes/HeroUnitCore.h"
#include "heroes/HeroUnitMover.h"
#include "heroes/JoystickManager.h"
#include "heroes/PlayerManager.h"
#include "heroes/PowerUpController.h"
#include "heroes/UpgradableHeroCore.h"
#include "platform/core/Reflection.h"

namespace br::game {

void RegisterHeroesTypes() {
    auto& r = TypeRegistry::Get();
    r.Register<JoystickManager>();
    r.Register<PlayerManager>();
    r.Register<HeroUnitCore>();
    r.Register<UpgradableHeroCore>();
    r.Register<HeroBrain>();
    r.Register<HeroUnitMover>();
    r.Register<PowerUpController>();
}

} // namespace br::game
