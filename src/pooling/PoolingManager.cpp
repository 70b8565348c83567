/*
 * Builds one pool per distinct recipe on creation and forwards requests and reclaims to the pool
 * found by the recipe's address. An unknown or null recipe finds no pool, so a request gives null
 * and a reclaim does nothing.
 */
#include "pooling/PoolingManager.h"

namespace br::game {

PoolingManager::~PoolingManager() = default;

void PoolingManager::OnCreate() {
    MonoSingleton<PoolingManager>::OnCreate();
    // A stray manager builds no pools.
    if (IsStray()) return;
    for (const Ref<PoolRecipe>& recipe : poolRecipes) {
        const PoolRecipe* r = recipe.get();
        // Content refuses a recipe listed twice; a second listing built in code keeps the first pool.
        if (!r || pools.count(r)) continue;
        pools.emplace(r, std::make_unique<Pool>(*r, gameObject()));
    }
}

Pool* PoolingManager::GetPool(const PoolRecipe* recipe) const {
    auto it = pools.find(recipe);
    return it == pools.end() ? nullptr : it->second.get();
}

StandardPoolable* PoolingManager::Request(const PoolRecipe* recipe) {
    Pool* pool = GetPool(recipe);
    return pool ? pool->Request() : nullptr;
}

void PoolingManager::ReclaimPool(const PoolRecipe* recipe) {
    if (Pool* pool = GetPool(recipe)) pool->ReclaimAll();
}

void PoolingManager::ReclaimAllPools() {
    // Walks the list, not the map, to reclaim in the authored order.
    for (const Ref<PoolRecipe>& recipe : poolRecipes) ReclaimPool(recipe.get());
}

} // namespace br::game
