#pragma once
// Healing for the whole party: every hero is healed by healAmount (a hero at full health simply
// takes nothing). A merchant offers it the more keenly the more the party has lost: not at all
// above 95 % of the party's total health, twice the base weight at 25 % or below.
#include "economy/loot/BuyableController.h"

namespace br::game {

class HealBuyable final : public BuyableController {
    BR_COMPONENT(HealBuyable)
public:
    static void Describe(TypeBuilder<HealBuyable>& t) {
        BuyableController::Describe(t);
        t.Field("healAmount", &HealBuyable::healAmount).Range(0.0, 1.0e6);
    }

    float healAmount = 0.0f; ///< health given to each hero, internal units

    float CalculateWeight(float baseWeight) override;

protected:
    bool OnBuy() override;
};

} // namespace br::game
