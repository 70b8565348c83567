#pragma once
// What coins and diamonds share: a spinning model, and a pickup that only counts once the drop
// has settled (`dropped`), so a hero standing where an enemy died does not swallow its gold in
// mid-air. An item placed in a scene without a pool is collectible from its first frame.
#include "economy/loot/BaseCollectible.h"
#include "platform/core/Reflection.h"

namespace br::game {

class CurrencyCollectible : public BaseCollectible {
public:
    /// Degrees per second of game time about the model's own vertical axis.
    static constexpr float kSpinSpeed = 360.0f;

    template <class C> static void Describe(TypeBuilder<C>& t) {
        BaseCollectible::Describe(t);
        t.Field("mesh", &CurrencyCollectible::mesh);
    }

    Ref<GameObject> mesh; ///< the visible model
    bool dropped = false; ///< collectible only when true

    void OnCollect(UnitCore& unit) override;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnPoolReturn() override;

    /// Adds the one coin or diamond to the wallet.
    virtual void Credit() = 0;
    virtual LootKind kind() const = 0;

private:
    void OnDropComplete() { dropped = true; }
};

} // namespace br::game
