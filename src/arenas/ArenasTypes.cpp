/*
 * Enters the concrete arena, conveyor and summoning-circle components in the shared type registry;
 * BaseArena is abstract and has no entry, its fields being described through BoatArena.
 */
#include "arenas/ArenasTypes.h"

#include "arenas/ArenaController.h"
#include "arenas/ArenaSpawnerPoolable.h"
#include "arenas/BoatArena.h"
#include "arenas/BossArena.h"
#include "arenas/Conveyable.h"
#include "arenas/LevelConveyorController.h"
#include "platform/core/Reflection.h"

namespace br::game {

void RegisterArenasTypes() {
    auto& r = TypeRegistry::Get();
    r.Register<ArenaController>();
    r.Register<ArenaSpawnerPoolable>();
    r.Register<BoatArena>();
    r.Register<Conveyable>();
    r.Register<LevelConveyorController>();
    r.Register<BossArena>();
}

} // namespace br::game
