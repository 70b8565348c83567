/*
 * Walks the active items of one pool and points the vacuum of each collectible at the leader.
 */
#include "arenas/LevelEnding.h"

#include "economy/loot/BaseCollectible.h"
#include "economy/loot/VacuumController.h"
#include "heroes/HeroUnitCore.h"
#include "pooling/Pool.h"
#include "pooling/PoolingManager.h"

namespace br::game {

void LevelEnding::PullToLeader(World& world, const Ref<PoolRecipe>& recipe, HeroUnitCore* leader) {
    PoolingManager* pools = PoolingManager::instance(world);
    Pool* pool = pools ? pools->GetPool(recipe) : nullptr;
    if (!pool) return;
    for (StandardPoolable* item : pool->actives) {
        // The pool lists its items by their base type, so the cast sorts out those that are not
        // collectibles; they are skipped, as are collectibles without a vacuum.
        auto* collectible = dynamic_cast<BaseCollectible*>(item);
        VacuumController* vacuum = collectible ? collectible->vacuum.get() : nullptr;
        if (!vacuum) continue;
        vacuum->target = leader;
        vacuum->vacuumSpeed = kVacuumSpeed;
    }
}

} // namespace br::game
