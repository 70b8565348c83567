#pragma once
// The hotshot power-up for every hero; not offered while the active hero already has it.
#include "economy/loot/BuyableController.h"

namespace br::game {

class HotshotBuyable final : public BuyableController {
    BR_COMPONENT(HotshotBuyable)
public:
    static void Describe(TypeBuilder<HotshotBuyable>& t) {
        BuyableController::Describe(t);
    }

    float CalculateWeight(float baseWeight) override;

protected:
    bool OnBuy() override;
};

} // namespace br::game
