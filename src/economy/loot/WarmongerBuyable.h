#pragma once
// The warmonger power-up for every hero; offered while at least one hero lacks it.
#include "economy/loot/BuyableController.h"

namespace br::game {

class WarmongerBuyable final : public BuyableController {
    BR_COMPONENT(WarmongerBuyable)
public:
    static void Describe(TypeBuilder<WarmongerBuyable>& t) {
        BuyableController::Describe(t);
    }

    float CalculateWeight(float baseWeight) override;

protected:
    bool OnBuy() override;
};

} // namespace br::game
