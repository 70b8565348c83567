/*
 * Runs the effect recipes named in the table from the content folder through a real pool manager.
 * Types are registered before the library loads, the manager gets the recipes inside one build
 * scope, and each recipe is then requested, played and given time to return on its own. The world
 * uses objects owned by the library, which decides the order of teardown.
 */
#include "EffectsFixture.h"

#include "app/catalogue/Catalogue.h"
#include "effects/DeathEffectPoolable.h"
#include "effects/EffectsTypes.h"
#include "effects/ParticlePoolable.h"
#include "effects/UpgradeIndicatorPoolable.h"
#include "platform/content/ContentLibrary.h"
#include "pooling/PoolingTypes.h"

#include <string>

namespace br::game::test {
namespace {

using ShippedEffects = EffectsFixture;

TEST_F(ShippedEffects, EveryShippedEffectRecipeFillsItsPoolAndItsEffectsComeBackByThemselves) {
    app::RegisterEverything();
    RegisterPoolingTypes();
    RegisterEffectsTypes();
    auto lib = ContentLibrary::Load(BR_CONTENT_DIR);
    // Only errors in files under the recipe and effect template folders fail this test; a path
    // starts with a prefix when rfind from position 0 returns 0.
    for (const ContentError& e : lib->errors())
        EXPECT_TRUE(e.file.rfind("recipes/", 0) != 0 && e.file.rfind("templates/fx/", 0) != 0) << e.ToString();

    struct Case {
        const char* recipe;
        // Time allowed between the start of the effect and the check that it is back. The
        // indicator gets 4.2 s because its rise takes four.
        float secondsToReturn;
    };
    const Case cases[] = {{"HitEffect", 1.0f}, {"DeathEffect", 2.0f}, {"DustPuff", 1.5f}, {"UpgradeIndicator", 4.2f}};
    {
        World::BuildScope scope(*world);
        manager = world->CreateObject("Pools").AddComponent<PoolingManager>();
        for (const Case& c : cases) {
            auto* recipe = lib->Find<PoolRecipe>("recipes", c.recipe);
            ASSERT_NE(recipe, nullptr) << c.recipe;
            manager->poolRecipes.emplace_back(recipe);
        }
    }
    GameObject& hero = world->CreateObject("Hero");
    for (const Case& c : cases) {
        const auto* recipe = lib->Find<PoolRecipe>("recipes", c.recipe);
        Pool& pool = *manager->GetPool(recipe);
        ASSERT_GE(pool.copyCount(), static_cast<std::size_t>(recipe->startingPoolSize)) << c.recipe;
        StandardPoolable* copy = manager->Request(recipe);
        ASSERT_NE(copy, nullptr) << c.recipe;
        // An indicator needs a target and a picture, so it is started by an explicit call, while
        // the other effects play as soon as they are handed out.
        if (auto* indicator = dynamic_cast<UpgradeIndicatorPoolable*>(copy)) {
            indicator->DoIndicator(true, hero);
        } else {
            auto* effect = dynamic_cast<ParticlePoolable*>(copy);
            ASSERT_NE(effect, nullptr) << c.recipe;
            ASSERT_TRUE(effect->particle) << c.recipe;
            world->Step(1.0f / 60.0f);
            EXPECT_GT(effect->particle->particleCount(), 0u) << c.recipe;
        }
        RunFor(c.secondsToReturn);
        EXPECT_TRUE(copy->insidePool) << c.recipe;
    }
    EXPECT_NE(lib->FindTemplate("fx/DeathEffect")->GetComponent<DeathEffectPoolable>(), nullptr);
    // The library is a local and would die at the end of this body, before TearDown releases the
    // world.
    world.reset(); // before the library that holds the recipes and templates
}

} // namespace
} // namespace br::game::test
