/*
 * Gives a world one instance of each game event service, found later by its type. RunWatch, for
 * one, skips a service it cannot find, so a line dropped here would quietly leave its counts at
 * zero instead of failing.
 */
#include "app/catalogue/GameServices.h"

#include "arenas/ArenaEvents.h"
#include "combat/CombatEvents.h"
#include "course/secrets/SecretEvents.h"
#include "economy/loot/LootEvents.h"
#include "enemies/BossEvents.h"
#include "flow/LevelEvents.h"
#include "heroes/PartyView.h"
#include "platform/core/World.h"
#include "ui/DeveloperEvents.h"
#include "units/UnitEvents.h"

namespace br::app {

void AddGameServices(World& world) {
    world.AddService<game::UnitEvents>();
    world.AddService<game::LevelEvents>();
    world.AddService<game::PartyView>();
    world.AddService<game::CombatEvents>();
    world.AddService<game::LootEvents>();
    world.AddService<game::ArenaEvents>();
    world.AddService<game::DeveloperEvents>();
    world.AddService<game::SecretEvents>();
    world.AddService<game::BossEvents>();
}

} // namespace br::app
