#include "economy/loot/ChestBuyable.h"

#include "heroes/PlayerManager.h"
#include "platform/core/Transform.h"
#include "platform/math/MathUtil.h"

namespace br::game {

namespace {
/// The turn whose forward is the level part of `direction`; none for a vertical or zero one.
bool FaceAlong(Transform& t, glm::vec3 direction) {
    direction.y = 0.0f;
    if (glm::dot(direction, direction) <= 0.0f) return false;
    t.SetRotation(math::LookRotation(direction));
    return true;
}
} // namespace

void ChestBuyable::OnStart() {
    BuyableController::OnStart();
    chest = GetComponentInChildren<ChestController>(true);
    if (PlayerManager* players = PlayerManager::instance(world()); players && players->activeHero)
        FaceAlong(transform(), players->activeHero->transform().position() - transform().position());
}

float ChestBuyable::CalculateWeight(float baseWeight) { return baseWeight; }

bool ChestBuyable::OnBuy() {
    if (ChestController* c = chest.get()) {
        c->transform().SetParent(nullptr, true);
        c->OpenChest();
    }
    return true;
}

} // namespace br::game
