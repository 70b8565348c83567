#pragma once
// A coin: one gold in the wallet when a hero picks it up after it has settled.
#include "economy/loot/CurrencyCollectible.h"

namespace br::game {

class GoldCoinPoolable final : public CurrencyCollectible {
    BR_COMPONENT(GoldCoinPoolable)
public:
    static void Describe(TypeBuilder<GoldCoinPoolable>& t) { CurrencyCollectible::Describe(t); }

protected:
    void Credit() override;
    LootKind kind() const override { return LootKind::Coin; }
};

} // namespace br::game
