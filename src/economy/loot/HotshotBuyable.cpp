/*
 * Weighs the hotshot power-up against the active hero's state alone and, on purchase, passes it to
 * PlayerManager; with no manager, active hero or power-up controller the full base weight stands.
 */
#include "economy/loot/HotshotBuyable.h"

#include "heroes/PlayerManager.h"

namespace br::game {

float HotshotBuyable::CalculateWeight(float baseWeight) {
    PlayerManager* players = PlayerManager::instance(world());
    const HeroUnitCore* leader = players ? players->activeHero.get() : nullptr;
    const PowerUpController* powerUps = leader ? leader->powerUpController.get() : nullptr;
    return powerUps && powerUps->hotshotActive ? 0.0f : baseWeight;
}

bool HotshotBuyable::OnBuy() {
    if (PlayerManager* players = PlayerManager::instance(world())) players->TryPowerUp(PowerUpController::PowerUpType::Hotshot);
    return true;
}

} // namespace br::game
