#pragma once
// The scene's pools, one per authored recipe, reached by recipe. Everything that spawns pooled
// objects asks here:
//   auto* spark = PoolingManager::instance(world())->Request<ParticlePoolable>(hitRecipe);
//   spark->transform().SetPosition(point);
#include "platform/content/PoolRecipe.h"
#include "platform/core/MonoSingleton.h"
#include "platform/core/Reflection.h"
#include "pooling/Pool.h"
#include "pooling/StandardPoolable.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace br::game {

class PoolingManager final : public MonoSingleton<PoolingManager> {
    BR_COMPONENT(PoolingManager)
public:
    static void Describe(TypeBuilder<PoolingManager>& t) {
        t.Field("poolRecipes", &PoolingManager::poolRecipes).Unique();
    }

    PoolingManager() = default;
    /// Pools belong to the live manager that built them: a copy starts without any.
    PoolingManager(const PoolingManager& other) : MonoSingleton<PoolingManager>(other), poolRecipes(other.poolRecipes) {}
    ~PoolingManager() override;

    /// The recipes of this scene; each builds one pool, in this order, on creation.
    std::vector<Ref<PoolRecipe>> poolRecipes;
    /// Built on creation; a recipe is its own key (two recipes with equal fields are two pools).
    std::unordered_map<const PoolRecipe*, std::unique_ptr<Pool>> pools;

    /// The request of the recipe's pool (see Pool::Request). Null for a recipe not listed here.
    StandardPoolable* Request(const PoolRecipe* recipe);
    StandardPoolable* Request(const Ref<PoolRecipe>& recipe) { return Request(recipe.get()); }
    /// The same request, as a T: null if the copy is not a T (it is handed out all the same).
    template <class T> T* Request(const PoolRecipe* recipe) { return dynamic_cast<T*>(Request(recipe)); }
    template <class T> T* Request(const Ref<PoolRecipe>& recipe) { return Request<T>(recipe.get()); }

    Pool* GetPool(const PoolRecipe* recipe) const;
    Pool* GetPool(const Ref<PoolRecipe>& recipe) const { return GetPool(recipe.get()); }
    void ReclaimPool(const PoolRecipe* recipe);
    void ReclaimAllPools();

protected:
    void OnCreate() override;
};

} // namespace br::game
