/*
 * Checks that each slot of the shipped loot set leads to a pool whose items are of the kind the
 * slot stands for. The set is loaded from the content library, its ten recipes are handed to the
 * base fixture, and the test then requests one item per recipe and runs a matching check on it.
 * The checks look at the component's class and, where several slots share a class, at its type
 * field too. Every item must also be collectible and have a vacuum.
 */
#include "../../heroes/HeroesFixture.h"

#include "app/catalogue/Catalogue.h"
#include "economy/loot/DiamondPoolable.h"
#include "economy/loot/GoldCoinPoolable.h"
#include "economy/loot/HealVacuumController.h"
#include "economy/loot/HealingPoolable.h"
#include "economy/loot/HeroUpgradeCollectible.h"
#include "economy/loot/LootPrefabsSO.h"
#include "economy/loot/PowerUpCollectible.h"
#include "platform/content/ContentLibrary.h"

#include <functional>
#include <memory>

namespace br::game::test {
namespace {

// The shipped loot set: each slot names the pool of the kind it stands for, and a copy of every
// template comes out of its pool ready to be picked up.
struct ShippedLoot : HeroesFixture {
    std::unique_ptr<ContentLibrary> lib;
    // Points into `lib`, which owns it, so it is valid only while the library is loaded.
    LootPrefabsSO* set = nullptr;

    void SetUp() override {
        app::RegisterEverything();
        lib = ContentLibrary::Load(BR_CONTENT_DIR);
        for (const ContentError& e : lib->errors()) ADD_FAILURE() << e.ToString();
        set = lib->Find<LootPrefabsSO>("loot", "LootSet");
        // A fatal failure here ends the set-up and keeps the test body from running with a null
        // set.
        ASSERT_NE(set, nullptr);
        for (PoolRecipe* r : {set->coinRecipe.get(), set->diamondRecipe.get(), set->healRecipe.get(), set->shieldRecipe.get(),
                              set->hotshotRecipe.get(), set->warmongerRecipe.get(), set->warrior.get(), set->lancer.get(),
                              set->wizard.get(), set->ranger.get()}) {
            ASSERT_NE(r, nullptr);
            // Filled before the base set-up runs below, so the base fixture has all ten recipes
            // when it prepares the world.
            moreRecipes.push_back(r);
        }
        HeroesFixture::SetUp();
    }
};

TEST_F(ShippedLoot, EverySlotOfTheSetDropsTheKindItNames) {
    using Check = std::function<bool(StandardPoolable*)>;
    // The three power-ups share one class, so the cast alone could not tell a shield in the
    // hotshot slot from the right item; the type has to match as well.
    auto powerUp = [](PowerUpType type) {
        return Check([type](StandardPoolable* p) {
            auto* c = dynamic_cast<PowerUpCollectible*>(p);
            return c && c->powerUpType == type;
        });
    };
    auto hero = [](HeroType type) {
        return Check([type](StandardPoolable* p) {
            auto* c = dynamic_cast<HeroUpgradeCollectible*>(p);
            // The glow is required along with the type, because a hero upgrade detaches it on
            // pickup and attaches it again later.
            if (!c || c->upgradeType != type || !c->effectTransform) return false;
            std::vector<Renderer*> meshes;
            c->gameObject().GetComponentsInChildren<Renderer>(meshes, true);
            // One mesh on another layer is enough to fail the item. Renderers that are not
            // mesh-like are skipped and may be on any layer.
            for (Renderer* r : meshes)
                if (r->isMeshLike() && r->gameObject().layer() != HeroUpgradeCollectible::kInnerOutlineLayer) return false;
            return true;
        });
    };
    const std::pair<PoolRecipe*, Check> slots[] = {
        {set->coinRecipe.get(), [](StandardPoolable* p) { return dynamic_cast<GoldCoinPoolable*>(p) != nullptr; }},
        {set->diamondRecipe.get(), [](StandardPoolable* p) { return dynamic_cast<DiamondPoolable*>(p) != nullptr; }},
        {set->healRecipe.get(),
         [](StandardPoolable* p) {
             auto* c = dynamic_cast<HealingPoolable*>(p);
             // An ordinary vacuum would pass as an attraction zone, but only the healing one will
             // do here.
             return c && dynamic_cast<HealVacuumController*>(c->vacuum.get()) != nullptr;
         }},
        {set->shieldRecipe.get(), powerUp(PowerUpType::Shield)},
        {set->hotshotRecipe.get(), powerUp(PowerUpType::Hotshot)},
        {set->warmongerRecipe.get(), powerUp(PowerUpType::Warmonger)},
        {set->warrior.get(), hero(HeroType::Warrior)},
        {set->lancer.get(), hero(HeroType::Lancer)},
        {set->wizard.get(), hero(HeroType::Wizard)},
        {set->ranger.get(), hero(HeroType::Ranger)},
    };
    for (const auto& [recipe, check] : slots) {
        // Names the recipe in each failure, as all slots run through the same lines.
        SCOPED_TRACE(recipe->name());
        StandardPoolable* item = pools->Request(recipe);
        // The checks below use the item, so a pool that gives nothing ends the test here.
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(check(item));
        auto* collectible = dynamic_cast<BaseCollectible*>(item);
        ASSERT_NE(collectible, nullptr);
        EXPECT_NE(collectible->vacuum.get(), nullptr) << "every drop has an attraction zone";
    }
}

} // namespace
} // namespace br::game::test
