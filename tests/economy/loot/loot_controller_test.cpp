/*
 * Checks what SpawnLoot puts into the pools for given settings and a given party. Amounts and
 * chances draw on the world's random source, so the statistical tests reseed it for every roll and
 * use a run of consecutive seeds as a repeatable sample. The other tests fix the chances high and
 * vary the heroes' tiers, boosts and positions instead. Results are read as the active items of
 * each recipe's pool, which pile up until the pools are reclaimed.
 */
#include "LootFixture.h"

#include <set>

namespace br::game::test {
namespace {

struct LootControllerTest : LootFixture {
    /// Drops from a fresh seed of the world's random source and returns how many of `recipe` are out.
    std::size_t DropsOf(LootController& loot, const PoolRecipe& recipe, std::uint64_t seed) {
        // Without this, items from earlier rolls would still be active and be counted again.
        pools->ReclaimAllPools();
        world->random().Seed(seed);
        loot.SpawnLoot({0, 1, 0});
        return PoolOf(recipe).actives.size();
    }
};

TEST_F(LootControllerTest, CoinCountsExcludeTheUpperBoundAndNoCoinsBelowOne) {
    LootController& loot = Looter();
    loot.minGold = 1;
    loot.maxGold = 3;
    Frames(1);
    // Collects the distinct counts over 60 seeds, so the test fails both when 3 turns up and when
    // 1 or 2 never does.
    std::set<std::size_t> seen;
    for (std::uint64_t seed = 1; seed <= 60; ++seed) seen.insert(DropsOf(loot, coinRecipe, seed));
    EXPECT_EQ(seen, (std::set<std::size_t>{1, 2})) << "1 or 2 coins, never 3";

    // The range -5 to 0 without its end holds only negative numbers, which must mean no coins and
    // not an error.
    loot.minGold = -5;
    loot.maxGold = 0;
    for (std::uint64_t seed = 1; seed <= 20; ++seed) EXPECT_EQ(DropsOf(loot, coinRecipe, seed), 0u);
}

TEST_F(LootControllerTest, HealingIsLikelierTheMoreHurtThePartyIs) {
    LootController& loot = Looter();
    loot.healDropChance = 10.0f; // full health: -15, never; a tenth of health: 30
    // 1 and 2 with the upper bound excluded give one heal per success, so a roll counts as a hit
    // when the pool is not empty.
    loot.minHeal = 1;
    loot.maxHeal = 2;
    Frames(1);
    auto dropsIn = [&](int rolls) {
        int n = 0;
        for (int seed = 1; seed <= rolls; ++seed) n += DropsOf(loot, healRecipe, static_cast<std::uint64_t>(seed)) > 0 ? 1 : 0;
        return n;
    };
    // 0 / 0 is NaN, and a comparison with NaN is false, so the chance can never succeed.
    EXPECT_EQ(dropsIn(100), 0) << "an empty party gives 0 / 0: nothing drops";

    TestHero a = Member("A", HeroType::Warrior);
    TestHero b = Member("B", HeroType::Lancer);
    Frames(1);
    EXPECT_EQ(dropsIn(200), 0) << "a party at full health";

    a.core->SetHP(a.core->maxHP * 0.1f);
    b.core->SetHP(b.core->maxHP * 0.1f);
    const int drops = dropsIn(400);
    // At 30 % the 400 rolls should give about 120 heals; the limits of 80 and 160 lie more than
    // four standard deviations away on each side.
    EXPECT_GT(drops, 400 * 20 / 100);
    EXPECT_LT(drops, 400 * 40 / 100) << "about 30 %";
}

TEST_F(LootControllerTest, HeroUpgradeWeightsFallWithTheTiersOfThatTypeInTheParty) {
    LootController& loot = Looter();
    loot.heroDropConfigs = {{10.0f, HeroType::Warrior}, {10.0f, HeroType::Lancer}, {4.0f, HeroType::Wizard}};
    Member("W", HeroType::Warrior, HeroTier::T1);
    Member("L", HeroType::Lancer, HeroTier::T2);
    Frames(1);
    // One T1 warrior halves 10 to 5, one T2 lancer cuts 10 to a fifth, 2, and with no wizard in
    // the party the 4 is left alone.
    EXPECT_EQ(loot.HeroWeights(), (std::vector<float>{5.0f, 2.0f, 4.0f})) << "a missing type keeps its weight";

    Member("W2", HeroType::Warrior, HeroTier::T1);
    // 10 * 0.5 * 0.5 = 2.5. No frame runs after the new member joins, so the weights are worked
    // out from the party at the time of the call.
    EXPECT_EQ(loot.HeroWeights()[0], 2.5f) << "two heroes of a type multiply twice";
    // A T3 hero contributes a factor of 0, which wipes out the type's weight even though the
    // second warrior is still T1.
    players->party.front()->heroTier = HeroTier::T3;
    EXPECT_EQ(loot.HeroWeights()[0], 0.0f);
}

TEST_F(LootControllerTest, AHeroUpgradeLandsAtTheControllersHeightFacingAwayFromTheLeaderAndNoneWhenAllAreAtTheTop) {
    LootController& loot = Looter({0, 2, 6});
    loot.heroDropChance = 100.0f; // rolls of 1..100 are strictly below it except 100 itself
    loot.heroDropConfigs = {{1.0f, HeroType::Lancer}};
    Member("W", HeroType::Warrior, HeroTier::T1, {0, 0, 0});
    Frames(1);
    loot.SpawnLoot({0, 3, 6});
    ASSERT_EQ(PoolOf(lancerRecipe).actives.size(), 1u);
    auto& item = Active<HeroUpgradeCollectible>(lancerRecipe);
    // The leader stands at z = 0 and the controller at z = 6, so facing away from the leader means
    // looking along +z.
    EXPECT_NEAR(glm::dot(item.transform().forward(), glm::vec3(0, 0, 1)), 1.0f, 1e-5f);
    Frames(40);
    // The drop starts at height 3 but has to come to rest at the controller's own height of 2.
    EXPECT_NEAR(item.transform().position().y, 2.0f, 0.3f) << "no half-unit lift for hero upgrades";

    pools->ReclaimAllPools();
    loot.heroDropConfigs = {{5.0f, HeroType::Warrior}, {5.0f, HeroType::Lancer}};
    players->party.front()->heroTier = HeroTier::T3;
    Member("L", HeroType::Lancer, HeroTier::T3);
    // Both types have a T3 hero, so both weights are 0 and there is nothing to choose. Repeating
    // the spawn keeps one failed chance roll from passing for the rule.
    for (int i = 0; i < 20; ++i) loot.SpawnLoot({0, 3, 6});
    EXPECT_TRUE(PoolOf(warriorRecipe).actives.empty());
    EXPECT_TRUE(PoolOf(lancerRecipe).actives.empty());
}

TEST_F(LootControllerTest, PowerUpsThePartyAlreadyHasEverywhereAreNotDropped) {
    LootController& loot = Looter();
    loot.shieldProbability = 100.0f;
    loot.hotshotProbability = 100.0f;
    loot.warmongerProbability = 100.0f;
    TestHero a = Member("A", HeroType::Warrior);
    TestHero b = Member("B", HeroType::Ranger);
    Frames(1);
    a.powerUps->hotshotActive = true; // the leader's boost alone decides the speed boost
    a.powerUps->warmongerActive = true;
    loot.SpawnLoot({0, 1, 0});
    EXPECT_EQ(PoolOf(shieldRecipe).actives.size(), 1u);
    // B has no speed boost, yet none drops, because only the leader A is asked about it.
    EXPECT_EQ(PoolOf(hotshotRecipe).actives.size(), 0u);
    EXPECT_EQ(PoolOf(warmongerRecipe).actives.size(), 1u) << "one hero still lacks the damage boost";

    b.powerUps->warmongerActive = true;
    loot.SpawnLoot({0, 1, 0});
    // The pools are not reclaimed in between, so the 1 is the item of the first spawn and the
    // second added none.
    EXPECT_EQ(PoolOf(warmongerRecipe).actives.size(), 1u);
}

TEST_F(LootControllerTest, AnEnemysDeathDropsItsLootFromAUnitAboveIt) {
    LootController* loot = nullptr;
    UnitCore* troll = nullptr;
    {
        World::BuildScope scope(*world);
        troll = &Unit("Troll", {4, 0, 0});
        loot = troll->gameObject().AddComponent<LootController>();
        loot->lootPrefabs = &prefabs;
        loot->minDiamond = 2;
        loot->maxDiamond = 3;
    }
    std::vector<glm::vec3> starts;
    // The position is copied inside the event, before later frames move the items along their
    // arcs.
    world->service<LootEvents>()->LootDropped.Subscribe([&](BaseDroppable& d) { starts.push_back(d.transform().position()); });
    Frames(1);
    troll->Damage(1000.0f);
    // The troll stands at height 0 and both items start at height 1, one unit above it. The range
    // 2 to 3 without its end gives exactly two.
    EXPECT_EQ(starts, (std::vector<glm::vec3>{{4, 1, 0}, {4, 1, 0}}));
    EXPECT_EQ(PoolOf(diamondRecipe).actives.size(), 2u);
}

} // namespace
} // namespace br::game::test
