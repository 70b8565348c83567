/*
 * Turns one chest opening or unit death into a burst of pooled drops. Creation subscribes to one
 * of the two events, whose handler picks the spawn point and calls SpawnLoot. That makes its rolls
 * in a fixed order (gold, diamonds, healing, shield, hotshot, warmonger, hero upgrade), reading
 * the party from PlayerManager. The first six kinds go through DropOne, which requests an item
 * from its pool and starts its drop; the hero upgrade takes its own path through HeroWeights,
 * RNGManager and RequestHeroDroppable.
 */
#include "economy/loot/LootController.h"

#include "economy/RNGManager.h"
#include "economy/loot/ChestController.h"
#include "heroes/PlayerManager.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/math/MathUtil.h"
#include "pooling/PoolingManager.h"

namespace br::game {

void LootController::Describe(TypeBuilder<LootController>& t) {
    t.Field("lootPrefabs", &LootController::lootPrefabs);
    t.Field("minGold", &LootController::minGold);
    t.Field("maxGold", &LootController::maxGold);
    t.Field("minDiamond", &LootController::minDiamond);
    t.Field("maxDiamond", &LootController::maxDiamond);
    // Wider than a percentage because the party's health shifts the chance by up to 25 points
    // either way: at -25 even a party at 0 health gets 0 and beats no roll, while at 125 a party
    // at full health still has 100.
    t.Field("healDropChance", &LootController::healDropChance).Range(-100.0, 200.0);
    t.Field("minHeal", &LootController::minHeal);
    t.Field("maxHeal", &LootController::maxHeal);
    t.Field("shieldProbability", &LootController::shieldProbability).Range(0.0, 100.0);
    t.Field("hotshotProbability", &LootController::hotshotProbability).Range(0.0, 100.0);
    t.Field("warmongerProbability", &LootController::warmongerProbability).Range(0.0, 100.0);
    t.Field("heroDropChance", &LootController::heroDropChance).Range(0.0, 100.0);
    t.Field("heroDropConfigs", &LootController::heroDropConfigs);
}

void LootController::OnCreate() {
    // The chest is tried first, so an object with both components rolls on opening and not on
    // death.
    if (auto* chest = GetComponent<ChestController>()) {
        chest->ChestOpenEvent.Subscribe(this, &LootController::OnChestOpen);
    } else if (auto* unit = GetComponent<UnitCore>()) {
        unit->DeathEvent.Subscribe(this, &LootController::OnDeath);
    }
}

void LootController::OnChestOpen(ChestController& chest) {
    const GameObject* at = chest.lootSpawnLocation.get();
    SpawnLoot(at ? at->transform().position() : transform().position());
}

void LootController::OnDeath(UnitCore& /*unit*/) { SpawnLoot(transform().position() + glm::vec3(0.0f, kDeathSpawnHeight, 0.0f)); }

void LootController::SpawnLoot(const glm::vec3& spawnPos) {
    const LootPrefabsSO* prefabs = lootPrefabs.get();
    if (!prefabs) return;
    Random& random = world().random();
    // The roll starts at 1, so a probability below 1 never hits and the default of 0 switches a
    // drop off.
    const auto percentRoll = [&random] { return random.Range(1.0f, 100.0f); };
    // Measured from the controller and not from spawnPos, so loot thrown from a raised chest
    // location still lands by the object's own level: at y 2 the ground is 2.5.
    const float ground = transform().position().y + kGroundLift;
    PlayerManager* players = PlayerManager::instance(world());

    // A kind that is switched off draws no number, so enabling it shifts the later rolls taken
    // from the same random source.
    if (maxGold >= 1) DropCount(prefabs->coinRecipe, random.Range(minGold, maxGold), ground, spawnPos);
    if (maxDiamond >= 1) DropCount(prefabs->diamondRecipe, random.Range(minDiamond, maxDiamond), ground, spawnPos);

    if (maxHeal >= 1) {
        float current = 0.0f, maximum = 0.0f;
        if (players) {
            for (const Ref<HeroUnitCore>& hero : players->party) {
                if (const HeroUnitCore* h = hero.get()) {
                    current += h->currentHP;
                    maximum += h->maxHP;
                }
            }
        }
        // An empty party gives 0 / 0: the chance is not a number and never beats the roll.
        const float ratio = current / maximum;
        // With 30 of 120 health the ratio is 0.25, which adds 12.5 points: a healDropChance of 20
        // becomes 32.5 and beats rolls of 1 to 32.
        const float chance = healDropChance + 50.0f * (0.5f - ratio);
        const int roll = random.Range(1, 100);
        if (chance > static_cast<float>(roll)) DropCount(prefabs->healRecipe, random.Range(minHeal, maxHeal), ground, spawnPos);
    }

    const HeroUnitCore* leader = players ? players->activeHero.get() : nullptr;
    const PowerUpController* leaderPowers = leader ? leader->powerUpController.get() : nullptr;

    if (percentRoll() <= shieldProbability) DropOne(prefabs->shieldRecipe, ground, spawnPos);

    // The roll stands first in the condition, so a number is drawn even when the leader already
    // has hotshot. Without a leader nothing holds the drop back.
    if (percentRoll() <= hotshotProbability && !(leaderPowers && leaderPowers->hotshotActive))
        DropOne(prefabs->hotshotRecipe, ground, spawnPos);

    if (percentRoll() <= warmongerProbability) {
        // Starts true only for a party with entries; an empty reference or a hero without a
        // power-up controller then counts as lacking warmonger. With no manager or an empty party
        // the item therefore drops.
        bool everyoneHasIt = players && !players->party.empty();
        if (players) {
            for (const Ref<HeroUnitCore>& hero : players->party) {
                const HeroUnitCore* h = hero.get();
                const PowerUpController* p = h ? h->powerUpController.get() : nullptr;
                if (!p || !p->warmongerActive) everyoneHasIt = false;
            }
        }
        if (!everyoneHasIt) DropOne(prefabs->warmongerRecipe, ground, spawnPos);
    }

    // An empty config list ends the test before a number is drawn.
    if (!heroDropConfigs.empty() && percentRoll() < heroDropChance) DropHeroUpgrade(spawnPos);
}

const std::vector<float>& LootController::HeroWeights() {
    heroWeights_.resize(heroDropConfigs.size());
    const PlayerManager* players = PlayerManager::instance(world());
    for (std::size_t i = 0; i < heroDropConfigs.size(); ++i) {
        // Factors compound over heroes of the same type: a weight of 10 becomes 2.5 with two at
        // T1, and 1 with one at T1 and one at T2. A T3 hero's 0 survives later multiplication, so
        // party order does not matter.
        float w = heroDropConfigs[i].weight;
        if (players) {
            for (const Ref<HeroUnitCore>& hero : players->party) {
                const HeroUnitCore* h = hero.get();
                if (!h || h->heroType != heroDropConfigs[i].heroType) continue;
                switch (h->heroTier) {
                case HeroUnitCore::HeroTier::T3: w = 0.0f; break;
                case HeroUnitCore::HeroTier::T2: w *= kT2Factor; break;
                case HeroUnitCore::HeroTier::T1: w *= kT1Factor; break;
                }
            }
        }
        heroWeights_[i] = w;
    }
    // This refers to the reused member, so the next call overwrites what an earlier caller still
    // holds.
    return heroWeights_;
}

void LootController::DropHeroUpgrade(const glm::vec3& spawnPos) {
    RNGManager* rng = RNGManager::instance(world());
    if (!rng) return;
    const int k = rng->RollForWeights(HeroWeights());
    // A negative index means that no config was chosen; it must be caught before the cast to
    // size_t turns it into a huge index.
    if (k < 0) return;
    BaseDroppable* item = RequestHeroDroppable(heroDropConfigs[static_cast<std::size_t>(k)].heroType);
    if (!item) return;
    // The ground here is the controller's own height, without the kGroundLift that SpawnLoot adds
    // for the other drops.
    item->Drop(transform().position().y, spawnPos);
    // Turned away from the leader, so its indicator reads from where the party stands.
    const PlayerManager* players = PlayerManager::instance(world());
    if (const HeroUnitCore* leader = players ? players->activeHero.get() : nullptr) {
        glm::vec3 away = transform().position() - leader->transform().position();
        away.y = 0.0f;
        // The height difference was removed to keep the item upright. A leader exactly above or
        // below leaves a zero vector, which cannot be normalized, so the rotation is then left
        // alone.
        if (glm::dot(away, away) > 0.0f) item->transform().SetRotation(math::LookRotation(glm::normalize(away)));
    }
}

BaseDroppable* LootController::RequestHeroDroppable(HeroType heroType) {
    const LootPrefabsSO* prefabs = lootPrefabs.get();
    PoolingManager* pools = PoolingManager::instance(world());
    if (!prefabs || !pools) return nullptr;
    const Ref<PoolRecipe>* recipe = nullptr;
    switch (heroType) {
    case HeroType::Warrior: recipe = &prefabs->warrior; break;
    case HeroType::Lancer: recipe = &prefabs->lancer; break;
    case HeroType::Wizard: recipe = &prefabs->wizard; break;
    case HeroType::Ranger: recipe = &prefabs->ranger; break;
    }
    // The pointer stays null for a value outside the four cases.
    return recipe ? pools->Request<BaseDroppable>(*recipe) : nullptr;
}

void LootController::DropCount(const Ref<PoolRecipe>& recipe, int count, float ground, const glm::vec3& spawnPos) {
    // A count of zero or less drops nothing.
    for (int i = 0; i < count; ++i) DropOne(recipe, ground, spawnPos);
}

BaseDroppable* LootController::DropOne(const Ref<PoolRecipe>& recipe, float ground, const glm::vec3& spawnPos) {
    PoolingManager* pools = PoolingManager::instance(world());
    BaseDroppable* item = pools ? pools->Request<BaseDroppable>(recipe) : nullptr;
    if (item) item->Drop(ground, spawnPos);
    return item;
}

} // namespace br::game
