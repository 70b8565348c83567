/*
 * Offers warmonger at full base weight while some hero lacks it, and reports a purchase as
 * successful only if PlayerManager accepts the power-up.
 */
#include "economy/loot/WarmongerBuyable.h"

#include "heroes/PlayerManager.h"

namespace br::game {

float WarmongerBuyable::CalculateWeight(float baseWeight) {
    PlayerManager* players = PlayerManager::instance(world());
    if (!players) return 0.0f;
    for (const Ref<HeroUnitCore>& hero : players->party) {
        const PowerUpController* powerUps = hero ? hero->powerUpController.get() : nullptr;
        // One such hero is enough; heroes without a power-up controller are passed over.
        if (powerUps && !powerUps->warmongerActive) return baseWeight;
    }
    return 0.0f;
}

bool WarmongerBuyable::OnBuy() {
    PlayerManager* players = PlayerManager::instance(world());
    return players && players->TryPowerUp(PowerUpController::PowerUpType::Warmonger);
}

} // namespace br::game
