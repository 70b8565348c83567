#pragma once
// A live world with a pool manager over templates made in code, and a pooled class that counts
// its hooks.
#include "platform/content/PoolRecipe.h"
#include "platform/core/World.h"
#include "pooling/PoolingManager.h"
#include "pooling/StandardPoolable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace br::game::test {

class CountingPoolable : public StandardPoolable {
    BR_COMPONENT(CountingPoolable)
public:
    int creates = 0;
    int leaves = 0;
    int returns = 0;
    bool disposeOnLeave = false;

protected:
    void OnCreate() override { ++creates; }
    void OnPoolLeave() override {
        ++leaves;
        if (disposeOnLeave) Dispose();
    }
    void OnPoolReturn() override { ++returns; }
};

/// Another pooled class, to show typed requests tell them apart.
class OtherPoolable : public StandardPoolable {
    BR_COMPONENT(OtherPoolable)
};

struct PoolFixture : ::testing::Test {
    World assets{World::Kind::Assets};
    PoolRecipe recipe;
    std::unique_ptr<World> world = std::make_unique<World>();
    GameObject* prefab = nullptr;

    void SetUp() override {
        prefab = &assets.CreateObject("Spark");
        prefab->transform().localPosition = {1.0f, 2.0f, 3.0f};
        prefab->AddComponent<CountingPoolable>();
        recipe.poolablePrefab = prefab;
        recipe.startingPoolSize = 3;
        recipe.poolType = PoolType::Dynamic;
    }
    void TearDown() override { world.reset(); }

    /// A manager over the given recipes, created once its fields are set, as a scene load does.
    PoolingManager& MakeManager(std::vector<PoolRecipe*> recipes, const std::string& name = "Pools") {
        PoolingManager* manager = nullptr;
        {
            World::BuildScope scope(*world);
            GameObject& g = world->CreateObject(name);
            manager = g.AddComponent<PoolingManager>();
            for (PoolRecipe* r : recipes) manager->poolRecipes.emplace_back(r);
        }
        return *manager;
    }
    Pool& MakePool() { return *MakeManager({&recipe}).GetPool(&recipe); }

    static CountingPoolable& Counting(StandardPoolable* p) {
        EXPECT_NE(p, nullptr);
        return *dynamic_cast<CountingPoolable*>(p);
    }
    /// Copies of the queue, front first.
    static std::vector<StandardPoolable*> Queue(const Pool& pool) {
        std::vector<StandardPoolable*> out;
        for (std::size_t i = 0; i < pool.queue().size(); ++i) out.push_back(pool.queue()[i]);
        return out;
    }
};

} // namespace br::game::test
