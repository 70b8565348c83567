#include "economy/loot/HealBuyable.h"

#include "heroes/PlayerManager.h"

namespace br::game {

namespace {
constexpr float kFullRatio = 0.95f; ///< above it nobody needs healing
constexpr float kHighRatio = 0.75f;
constexpr float kHalfRatio = 0.5f;
constexpr float kLowRatio = 0.25f;
} // namespace

float HealBuyable::CalculateWeight(float baseWeight) {
    PlayerManager* players = PlayerManager::instance(world());
    if (!players) return 0.0f;
    float current = 0.0f, maximum = 0.0f;
    for (const Ref<HeroUnitCore>& hero : players->party) {
        if (!hero) continue;
        current += hero->currentHP;
        maximum += hero->maxHP;
    }
    // An empty party has nobody to heal; weigh it as a full one rather than divide by nothing.
    const float ratio = maximum > 0.0f ? current / maximum : 1.0f;
    if (ratio > kFullRatio) return 0.0f;
    if (ratio > kHighRatio) return 0.2f * baseWeight;
    if (ratio > kHalfRatio) return baseWeight;
    if (ratio > kLowRatio) return 1.5f * baseWeight;
    return 2.0f * baseWeight;
}

bool HealBuyable::OnBuy() {
    if (PlayerManager* players = PlayerManager::instance(world())) {
        // Healing never kills, but copy the list anyway: nothing here should depend on a heal
        // subscriber leaving the party alone.
        const std::vector<Ref<HeroUnitCore>> heroes = players->party;
        for (const Ref<HeroUnitCore>& hero : heroes)
            if (hero) hero->Heal(healAmount);
    }
    return true;
}

} // namespace br::game
