#pragma once
// A diamond: one diamond in the wallet when a hero picks it up after it has settled.
#include "economy/loot/CurrencyCollectible.h"

namespace br::game {

class DiamondPoolable final : public CurrencyCollectible {
    BR_COMPONENT(DiamondPoolable)
public:
    static void Describe(TypeBuilder<DiamondPoolable>& t) { CurrencyCollectible::Describe(t); }

protected:
    void Credit() override;
    LootKind kind() const override { return LootKind::Diamond; }
};

} // namespace br::game
