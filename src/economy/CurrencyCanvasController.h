#pragma once
// The wallet: gold and diamonds with their on-screen counters. Balances are read from the
// settings store when the level's first frame runs and written back only when the level
// succeeds, so what a failed or abandoned level earned or spent is not kept.
//
// Paying is strict: a balance must be greater than the price (10 gold cannot pay 10), so a
// non-negative price never leaves a balance below 1. A payment flashes its counter red at 0.75
// scale, a pickup bumps it to 1.25; every frame either eases back by 10 x delta of what is left.
#include "economy/CostType.h"
#include "platform/core/MonoSingleton.h"
#include "platform/core/Reflection.h"

namespace br {
class Text;
}

namespace br::game {

class LevelEvents;

class CurrencyCanvasController final : public MonoSingleton<CurrencyCanvasController> {
    BR_COMPONENT(CurrencyCanvasController)
public:
    static constexpr const char* goldKey = "gk_gold";
    static constexpr const char* diamondKey = "gk_diamond";
    static constexpr float kSpendScale = 0.75f;
    static constexpr float kGainScale = 1.25f;
    static constexpr float kSettleRate = 10.0f; ///< fraction of what is left removed per second

    static void Describe(TypeBuilder<CurrencyCanvasController>& t);

    Ref<Text> goldText;
    Ref<Text> diamondText;
    int goldCount = 0;
    int diamondCount = 0;

    bool CanSpend(int amount, CostType costType) const;
    /// Pays `amount` if the balance is strictly greater; false (and nothing changes) otherwise.
    bool Spend(int amount, CostType costType);
    void AddCoin(int coin);
    void AddDiamond(int diamond);
    void UpdateCounters();
    void SaveCounters();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    int* BalanceOf(CostType costType);
    Text* LabelOf(CostType costType) const;

    LevelEvents* levelEvents_ = nullptr; // services outlive every object of their world
};

} // namespace br::game
