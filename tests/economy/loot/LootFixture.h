#pragma once
// Loot scenes built in code: the heroes fixture plus a wallet, the seeded roll generator, an
// empty party the tests fill, and one pool per kind of drop. Every item is built as its template
// would be: a pickup trigger that reports heroes, and below it an attraction zone with a vacuum.
#include "../../heroes/HeroesFixture.h"

#include "economy/CurrencyCanvasController.h"
#include "economy/RNGManager.h"
#include "economy/loot/DiamondPoolable.h"
#include "economy/loot/GoldCoinPoolable.h"
#include "economy/loot/HealVacuumController.h"
#include "economy/loot/HealingPoolable.h"
#include "economy/loot/HeroUpgradeCollectible.h"
#include "economy/loot/LootController.h"
#include "economy/loot/LootEvents.h"
#include "economy/loot/LootPrefabsSO.h"
#include "economy/loot/LootTypes.h"
#include "economy/loot/PowerUpCollectible.h"
#include "heroes/PlayerManager.h"
#include "units/UnitCollisionSignaller.h"

#include <string>
#include <utility>
#include <vector>

namespace br::game::test {

inline constexpr int kPickupLayer = 12;

struct LootFixture : HeroesFixture {
    PoolRecipe coinRecipe, diamondRecipe, healRecipe, shieldRecipe, hotshotRecipe, warmongerRecipe, warriorRecipe,
        lancerRecipe;
    LootPrefabsSO prefabs;
    CurrencyCanvasController* wallet = nullptr;
    RNGManager* rng = nullptr;
    PlayerManager* players = nullptr;
    std::vector<std::pair<LootKind, float>> collected; ///< every Collected announcement

    void SetUp() override {
        RegisterLootTypes();
        Item<GoldCoinPoolable>("Coin", coinRecipe);
        Item<DiamondPoolable>("Diamond", diamondRecipe);
        Item<HealingPoolable, HealVacuumController>("Heal", healRecipe).healAmount = 20.0f;
        Item<PowerUpCollectible>("Shield", shieldRecipe).powerUpType = PowerUpType::Shield;
        Item<PowerUpCollectible>("Hotshot", hotshotRecipe).powerUpType = PowerUpType::Hotshot;
        Item<PowerUpCollectible>("Warmonger", warmongerRecipe).powerUpType = PowerUpType::Warmonger;
        HeroUpgradeItem("WarriorUpgrade", warriorRecipe, HeroType::Warrior);
        HeroUpgradeItem("LancerUpgrade", lancerRecipe, HeroType::Lancer);
        prefabs.coinRecipe = &coinRecipe;
        prefabs.diamondRecipe = &diamondRecipe;
        prefabs.healRecipe = &healRecipe;
        prefabs.shieldRecipe = &shieldRecipe;
        prefabs.hotshotRecipe = &hotshotRecipe;
        prefabs.warmongerRecipe = &warmongerRecipe;
        prefabs.warrior = &warriorRecipe;
        prefabs.lancer = &lancerRecipe;
        HeroesFixture::SetUp();
        World::BuildScope scope(*world);
        wallet = Object("Wallet", {}).AddComponent<CurrencyCanvasController>();
        rng = Object("Rolls", {}).AddComponent<RNGManager>();
        players = Object("Party", {}).AddComponent<PlayerManager>(); // no starting heroes: the tests add them
        world->service<LootEvents>()->Collected.Subscribe([this](LootKind k, float a) { collected.emplace_back(k, a); });
    }

    /// The item's template in the asset world and its pool's recipe; returns the item for settings.
    template <class T, class Vacuum = VacuumController>
    T& Item(const std::string& name, PoolRecipe& recipe, int poolSize = 12) {
        GameObject& g = Make(assets, name, {}, kPickupLayer);
        g.AddComponent<SphereCollider>()->isTrigger = true;
        g.AddComponent<UnitCollisionSignaller>()->collisionMask = Mask(kHeroLayer);
        GameObject& zone = Make(assets, name + "Zone", {}, kPickupLayer, &g.transform());
        auto* zoneCollider = zone.AddComponent<SphereCollider>();
        zoneCollider->isTrigger = true;
        zoneCollider->radius = 3.0f;
        zone.AddComponent<UnitCollisionSignaller>()->collisionMask = Mask(kHeroLayer);
        zone.AddComponent<Vacuum>();
        auto* item = g.AddComponent<T>();
        item->collectEffect = &hitRecipe;
        item->jumpHeight = 4.0f;
        item->scatter = 2.0f;
        item->jumpDuration = 0.5f;
        recipe.poolablePrefab = &g;
        recipe.startingPoolSize = poolSize;
        recipe.poolType = PoolType::Static;
        moreRecipes.push_back(&recipe);
        return *item;
    }
    HeroUpgradeCollectible& HeroUpgradeItem(const std::string& name, PoolRecipe& recipe, HeroType type) {
        auto& item = Item<HeroUpgradeCollectible>(name, recipe, 4);
        item.upgradeType = type;
        GameObject& glow = Make(assets, name + "Glow", {}, kPickupLayer, &item.transform());
        item.effectTransform = &glow;
        return item;
    }

    Pool& PoolOf(const PoolRecipe& recipe) const { return *pools->GetPool(&recipe); }
    template <class T> T& Active(const PoolRecipe& recipe, std::size_t i = 0) const {
        return *dynamic_cast<T*>(PoolOf(recipe).actives.at(i));
    }

    /// A hero of the party at `tier` (the party is filled in call order; the first leads).
    TestHero Member(const std::string& name, HeroType type, HeroTier tier = HeroTier::T1, glm::vec3 at = {}) {
        TestHero h = Hero(name, {.type = type, .at = at});
        h.core->heroTier = tier;
        players->party.emplace_back(h.core);
        if (!players->activeHero) players->activeHero = h.core;
        return h;
    }

    /// A loot controller on a plain object at `at` (nothing binds it: the tests call SpawnLoot).
    LootController& Looter(glm::vec3 at = {}) {
        auto* loot = Object("Looter", at).AddComponent<LootController>();
        loot->lootPrefabs = &prefabs;
        return *loot;
    }
};

} // namespace br::game::test
