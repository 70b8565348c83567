#pragma once
// A new hero, or a tier for one already in the party. Which type is on offer is chosen when a
// merchant weighs the spot (among the types not yet at T3 in the party, from the world's random
// source), and only its model of the four is shown. Bought with a full party and no hero of that
// type to raise, the price is still taken: the purchase itself never fails.
//
// The weight follows the last hero of the party below T3, whatever its type: base if it is T1, a
// quarter if it is T2, 0 if every hero is T3 (or no type is left to offer).
#include "economy/loot/BuyableController.h"

#include "heroes/HeroUnitCore.h"

namespace br::game {

class HeroBuyable final : public BuyableController {
    BR_COMPONENT(HeroBuyable)
public:
    static void Describe(TypeBuilder<HeroBuyable>& t) {
        BuyableController::Describe(t);
        t.Field("lancer", &HeroBuyable::lancer);
        t.Field("ranger", &HeroBuyable::ranger);
        t.Field("warrior", &HeroBuyable::warrior);
        t.Field("wizard", &HeroBuyable::wizard);
        // Authored too: a spot laid on the course offers the type the level plan gives it (a
        // merchant's spot chooses its own when it is weighed).
        t.Field("heroType", &HeroBuyable::heroType);
    }

    using HeroType = HeroUnitCore::HeroType;

    Ref<GameObject> lancer; ///< the four hero models shown on the spot
    Ref<GameObject> ranger;
    Ref<GameObject> warrior;
    Ref<GameObject> wizard;
    HeroType heroType = HeroType::Warrior; ///< the type on offer

    float CalculateWeight(float baseWeight) override;

protected:
    bool OnBuy() override;
    void OnStart() override;

private:
    void ShowModel();
};

} // namespace br::game
