#pragma once
// Pool recipes: what an object pool holds and how it grows. A recipe is identified by the asset
// itself: two recipes with equal fields are two different pools.
//
// content/recipes/<name>.json:
//   {"startingPoolSize": 20, "poolType": "Dynamic", "poolablePrefab": {"template": "fx/HitSpark"}}
#include "platform/content/Asset.h"
#include "platform/core/Reflection.h"

namespace br {

/// What a request does when no inactive copy is left.
enum class PoolType : int { Static = 0, Dynamic = 1 };

template <>
struct EnumNames<PoolType> {
    static constexpr std::pair<PoolType, const char*> members[] = {{PoolType::Static, "Static"},
                                                                   {PoolType::Dynamic, "Dynamic"}};
};

class PoolRecipe final : public Asset {
public:
    static void Describe(TypeBuilder<PoolRecipe>& t) {
        t.Field("startingPoolSize", &PoolRecipe::startingPoolSize).Range(0, 100000);
        t.Field("poolType", &PoolRecipe::poolType);
        t.Field("poolablePrefab", &PoolRecipe::poolablePrefab);
    }

    int startingPoolSize = 0;            ///< copies made when the pool is built [>= 0]
    PoolType poolType = PoolType::Static;
    Ref<GameObject> poolablePrefab;      ///< root of the template the pool copies (required)
};

} // namespace br
