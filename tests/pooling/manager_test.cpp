/*
 * Checks how a pooling manager turns its list of recipes into pools, first with recipes made in
 * code and then with a scene loaded from JSON held in memory. Pools are looked up by the recipe
 * object itself, not by its contents, and requests go through the manager to the matching pool.
 * Only the first manager in a world takes effect.
 */
#include "PoolFixture.h"

#include "platform/content/ContentLibrary.h"
#include "pooling/PoolingTypes.h"

#include <nlohmann/json.hpp>

namespace br::game::test {
namespace {

using PoolingManagerTest = PoolFixture;

TEST_F(PoolingManagerTest, BuildsOnePoolPerRecipeAndRecipesWithEqualFieldsAreTwoPools) {
    // A copy with the same prefab and the same fields, but at another address, which is what makes
    // it a recipe of its own.
    PoolRecipe twin = recipe;
    PoolRecipe other;
    GameObject& otherPrefab = assets.CreateObject("Glow");
    otherPrefab.AddComponent<OtherPoolable>();
    other.poolablePrefab = &otherPrefab;
    other.startingPoolSize = 1;
    PoolingManager& manager = MakeManager({&recipe, &twin, &other});
    ASSERT_EQ(manager.pools.size(), 3u);
    EXPECT_NE(manager.GetPool(&recipe), manager.GetPool(&twin));
    EXPECT_EQ(PoolingManager::instance(*world), &manager);

    StandardPoolable* fromRecipe = manager.Request(&recipe);
    EXPECT_EQ(fromRecipe->GetPool(), manager.GetPool(&recipe));
    EXPECT_EQ(manager.GetPool(&twin)->actives.size(), 0u);

    EXPECT_NE(manager.Request<OtherPoolable>(&other), nullptr);
    EXPECT_NE(manager.Request<CountingPoolable>(&twin), nullptr);
    EXPECT_EQ(manager.Request<CountingPoolable>(&other), nullptr) << "not a CountingPoolable";
    // Equal to a listed recipe in every field, yet its address was never given to the manager, so
    // both lookups come back null.
    PoolRecipe unlisted = recipe;
    EXPECT_EQ(manager.Request(&unlisted), nullptr);
    EXPECT_EQ(manager.GetPool(&unlisted), nullptr);

    manager.ReclaimAllPools();
    for (auto& [r, pool] : manager.pools) EXPECT_TRUE(pool->actives.empty());
}

TEST_F(PoolingManagerTest, ASecondManagerInTheSceneIsStrayAndBuildsNothing) {
    PoolingManager& first = MakeManager({&recipe});
    PoolingManager& second = MakeManager({&recipe}, "MorePools");
    EXPECT_EQ(PoolingManager::instance(*world), &first);
    EXPECT_TRUE(second.pools.empty());
    // The stray is only queued for destruction. No frame has been stepped yet, so the reference to
    // it can still be read here.
    EXPECT_TRUE(second.gameObject().destroyQueued());
}

TEST_F(PoolingManagerTest, ASceneAuthoredManagerFillsItsPoolsFromContentRecipes) {
    // The JSON below names its component types as strings, so the types are registered before
    // anything is loaded.
    RegisterPoolingTypes();
    nlohmann::json layers = nlohmann::json::array();
    for (int i = 0; i < 32; ++i) layers.push_back(i == 0 ? "Default" : "");
    ContentFiles files{
        {"project.json", nlohmann::json{{"layers", layers}, {"collisions", nlohmann::json::object()},
                                        {"buildList", {"scenes/Main.json"}},
                                        {"tweens", {{"capacity", 10}, {"sequenceCapacity", 10}}}}
                             .dump()},
        {"templates/fx/Blip.json", R"({"name": "Blip", "components": [ {"type": "StandardPoolable"} ]})"},
        {"recipes/Blip.json", R"({"startingPoolSize": 2, "poolType": "Static", "poolablePrefab": {"template": "fx/Blip"}})"},
        {"scenes/Main.json", R"({"name": "Main", "objects": [
            {"name": "PoolingManager", "components": [ {"type": "PoolingManager", "fields": {"poolRecipes": ["Blip"]}} ]} ]})"},
    };
    auto lib = ContentLibrary::LoadFiles(files);
    ASSERT_TRUE(lib->ok()) << lib->errors()[0].ToString();
    world->SetBuildList(lib->SceneEntries());
    // Scene 0 is the only entry of the build list, scenes/Main.json.
    ASSERT_TRUE(world->LoadScene(0));
    PoolingManager* manager = PoolingManager::instance(*world);
    ASSERT_NE(manager, nullptr);
    // The manager must have been given the library's own recipe object; a copy of it would not
    // find the pool.
    const auto* blip = lib->Find<PoolRecipe>("recipes", "Blip");
    Pool* pool = manager->GetPool(blip);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->poolType, PoolType::Static);
    EXPECT_EQ(pool->queue().size(), 2u);
    EXPECT_EQ(pool->poolableParent->name, "Blip_Parent");

    // Just the scene is replaced; the other files are the ones that loaded without errors above,
    // so the repeated recipe is what makes this load fail.
    files["scenes/Main.json"] = R"({"name": "Main", "objects": [
        {"name": "PoolingManager", "components": [ {"type": "PoolingManager", "fields": {"poolRecipes": ["Blip", "Blip"]}} ]} ]})";
    EXPECT_FALSE(ContentLibrary::LoadFiles(files)->ok()) << "a recipe listed twice";
    world.reset(); // before the library that holds the recipe and template
}

} // namespace
} // namespace br::game::test
