/*
 * Spins a currency item and credits it on pickup, gated by dropped. The drop's completion sets the
 * flag, the return to the pool clears it, and subclasses supply the credit and the loot kind.
 */
#include "economy/loot/CurrencyCollectible.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/MathUtil.h"

namespace br::game {

void CurrencyCollectible::OnCreate() {
    BaseCollectible::OnCreate();
    DropCompleteEvent.Subscribe(this, &CurrencyCollectible::OnDropComplete);
}

void CurrencyCollectible::OnStart() {
    if (!GetPool()) dropped = true;
}

void CurrencyCollectible::OnUpdate() {
    if (GameObject* m = mesh.get()) {
        Transform& t = m->transform();
        t.localRotation = t.localRotation * math::AngleAxis(kSpinSpeed * time().deltaTime, math::kUp);
    }
}

void CurrencyCollectible::OnPoolReturn() {
    BaseCollectible::OnPoolReturn();
    // The instance is reused, and a leftover true would make its next drop collectible in mid-air.
    dropped = false;
}

void CurrencyCollectible::OnCollect(UnitCore& /*unit*/) {
    // An early contact is ignored, not remembered; a later call has to collect the item.
    if (!dropped) return;
    Credit();
    Collect(kind(), 1.0f);
}

} // namespace br::game
