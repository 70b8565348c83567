#pragma once
// A chest for sale. On its first frame the spot turns to face the active hero and finds the chest
// below it; buying it frees the chest from the spot (so it outlives the spot's destruction) and
// opens it, and the chest's own loot and animation do the rest.
#include "economy/loot/BuyableController.h"
#include "economy/loot/ChestController.h"

namespace br::game {

class ChestBuyable final : public BuyableController {
    BR_COMPONENT(ChestBuyable)
public:
    static void Describe(TypeBuilder<ChestBuyable>& t) {
        BuyableController::Describe(t);
    }

    Ref<ChestController> chest; ///< below the spot; found on the first frame

    float CalculateWeight(float baseWeight) override;

protected:
    bool OnBuy() override;
    void OnStart() override;
};

} // namespace br::game
