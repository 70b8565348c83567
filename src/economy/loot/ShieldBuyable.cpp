/*
 * Weighs the shield by how many party members lack it and hands it out through PlayerManager.
 */
#include "economy/loot/ShieldBuyable.h"

#include "heroes/PlayerManager.h"

namespace br::game {

namespace {
constexpr float kShareOfEachHero = 0.25f;
} // namespace

float ShieldBuyable::CalculateWeight(float baseWeight) {
    PlayerManager* players = PlayerManager::instance(world());
    if (!players) return 0.0f;
    // Starts from the whole party and takes off each shielded hero: four heroes with one shielded
    // give 0.75, so a base weight of 8 becomes 6.
    float share = kShareOfEachHero * static_cast<float>(players->party.size());
    for (const Ref<HeroUnitCore>& hero : players->party) {
        const PowerUpController* powerUps = hero ? hero->powerUpController.get() : nullptr;
        if (powerUps && powerUps->shieldActive) share -= kShareOfEachHero;
    }
    return share * baseWeight;
}

bool ShieldBuyable::OnBuy() {
    if (PlayerManager* players = PlayerManager::instance(world())) players->TryPowerUp(PowerUpController::PowerUpType::Shield);
    return true;
}

} // namespace br::game
