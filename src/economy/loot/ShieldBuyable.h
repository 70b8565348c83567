#pragma once
// The shield power-up for every hero; offered in proportion to the heroes still unshielded (a
// quarter of the base weight for each).
#include "economy/loot/BuyableController.h"

namespace br::game {

class ShieldBuyable final : public BuyableController {
    BR_COMPONENT(ShieldBuyable)
public:
    static void Describe(TypeBuilder<ShieldBuyable>& t) {
        BuyableController::Describe(t);
    }

    float CalculateWeight(float baseWeight) override;

protected:
    bool OnBuy() override;
};

} // namespace br::game
