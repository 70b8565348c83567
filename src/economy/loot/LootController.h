#pragma once
// What an enemy or a chest drops. On an object with a ChestController it rolls when the chest
// opens (from the chest's loot spawn location); otherwise, on a unit, when the unit dies (a unit
// above its position). Nothing else makes it roll.
//
// Amounts and chances come from the world's random source; only the choice of hero upgrade is a
// weighted roll of the seeded RNGManager, so authored seeds replay the same heroes. Gold and
// diamond counts exclude their upper bound (maxGold 3: one or two coins, and none at all below
// 1). Healing is likelier the more hurt the party is: the chance is healDropChance at half health,
// 25 points more near death and 25 less at full health. A hero type's upgrade weighs less the
// higher the party's heroes of that type stand (x 0.5 per T1, x 0.2 per T2, nothing at T3); a
// missing type keeps its full weight, since picking it up recruits that hero.
#include "economy/loot/BaseDroppable.h"
#include "economy/loot/LootPrefabsSO.h"
#include "heroes/HeroUnitCore.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

#include <glm/glm.hpp>

#include <vector>

namespace br::game {

class ChestController;
class UnitCore;

class LootController final : public Behaviour {
    BR_COMPONENT(LootController)
public:
    using HeroType = HeroUnitCore::HeroType;

    static constexpr float kGroundLift = 0.5f; ///< coins and the rest land this far above the controller
    static constexpr float kDeathSpawnHeight = 1.0f;
    static constexpr float kT1Factor = 0.5f;
    static constexpr float kT2Factor = 0.2f;

    struct HeroDropConfig {
        static void Describe(TypeBuilder<HeroDropConfig>& t) {
            t.Field("weight", &HeroDropConfig::weight).Range(0.0, 1.0e6);
            t.Field("heroType", &HeroDropConfig::heroType);
        }
        float weight = 1.0f;
        HeroType heroType = HeroType::Warrior;
    };

    static void Describe(TypeBuilder<LootController>& t);

    Ref<LootPrefabsSO> lootPrefabs;
    int minGold = 0;
    int maxGold = 0;     ///< exclusive; below 1: no coins
    int minDiamond = 0;
    int maxDiamond = 0;  ///< exclusive; below 1: no diamonds
    float healDropChance = 0.0f; ///< percent, with the party at half health
    int minHeal = 0;
    int maxHeal = 0;     ///< exclusive; below 1: no healing roll at all
    float shieldProbability = 0.0f;    ///< percent
    float hotshotProbability = 0.0f;   ///< percent
    float warmongerProbability = 0.0f; ///< percent
    float heroDropChance = 0.0f;       ///< percent
    std::vector<HeroDropConfig> heroDropConfigs; ///< empty: no hero upgrades

    /// Rolls and drops everything from `spawnPos`.
    void SpawnLoot(const glm::vec3& spawnPos);
    /// The hero upgrade of that type from its pool; null for an unknown type or a missing recipe.
    BaseDroppable* RequestHeroDroppable(HeroType heroType);
    /// The hero-upgrade weights for the party as it stands, one per config (kept for the next roll).
    const std::vector<float>& HeroWeights();

protected:
    void OnCreate() override;

private:
    void OnChestOpen(ChestController& chest);
    void OnDeath(UnitCore& unit);
    void DropCount(const Ref<PoolRecipe>& recipe, int count, float ground, const glm::vec3& spawnPos);
    BaseDroppable* DropOne(const Ref<PoolRecipe>& recipe, float ground, const glm::vec3& spawnPos);
    void DropHeroUpgrade(const glm::vec3& spawnPos);

    std::vector<float> heroWeights_; // reused: a drop allocates nothing once it has grown
};

} // namespace br::game
