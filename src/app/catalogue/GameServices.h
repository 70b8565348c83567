#pragma once
// The game's own world services: the level-wide events that whoever watches a whole world (the
// event trace, tests, tools) subscribes to once. Installed after the runtime's standard services
// (platform/runtime/StandardServices.h) and before any object is created, since units and level
// managers find them on creation. The installer lives in the catalogue, beside the list of types
// the game registers: both are what the game brings to a world, and the catalogue is the one
// target that sees every game folder.
//
// Install order:
//   1. UnitEvents  — every unit's hits, heals and deaths
//   2. LevelEvents — level start and end, level panels, pause
//   3. PartyView    — the active hero and the heroes' announcements to the HUD
//   4. CombatEvents — projectile hits
//   5. LootEvents   — drops, pickups, purchases and chest openings
//   6. ArenaEvents  — arenas started and ended, waves summoned, enemies released
namespace br {
class World;
}

namespace br::app {

void AddGameServices(World& world);

} // namespace br::app
