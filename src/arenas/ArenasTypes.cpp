#include "arenas/ArenasTypes.h"

#include "arenas/ArenaController.h"
#include "arenas/ArenaSpawnerPoolable.h"
#include "arenas/BossArena.h"
#include "platform/core/Reflection.h"

namespace br::game {

void RegisterArenasTypes() {
    auto& r = TypeRegistry::Get();
    r.Register<ArenaController>();
    r.Register<ArenaSpawnerPoolable>();
    r.Register<BossArena>();
}

} // namespace br::game
