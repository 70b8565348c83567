/*
 * Animates a power-up's model and, on contact, passes the power-up to PlayerManager before the
 * item is collected once with its sound and loot kind.
 */
#include "economy/loot/PowerUpCollectible.h"

#include "audio/SoundManager.h"
#include "heroes/PlayerManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/MathUtil.h"

#include <cmath>

namespace br::game {

namespace {
LootKind KindOf(PowerUpCollectible::PowerUpType type) {
    switch (type) {
    case PowerUpCollectible::PowerUpType::Shield: return LootKind::Shield;
    case PowerUpCollectible::PowerUpType::Hotshot: return LootKind::Hotshot;
    case PowerUpCollectible::PowerUpType::Warmonger: return LootKind::Warmonger;
    }
    // Reached only by a value outside the enumeration.
    return LootKind::Shield;
}
} // namespace

void PowerUpCollectible::OnUpdate() {
    if (GameObject* m = meshTransform.get()) {
        Transform& t = m->transform();
        t.localRotation = t.localRotation * math::AngleAxis(kSpinSpeed * time().deltaTime, math::kUp);
        // The sine swings the height between 0.25 and 1.25. It follows the world's time, so all
        // power-ups bob in step.
        t.localPosition = {0.0f, kBobBase + kBobAmplitude * static_cast<float>(std::sin(time().time)), 0.0f};
    }
}

void PowerUpCollectible::OnCollect(UnitCore& /*unit*/) {
    if (PlayerManager* players = PlayerManager::instance(world())) players->TryPowerUp(powerUpType);
    if (triggered) return;
    // Set before Collect, so a contact arriving during that call cannot collect the item again.
    triggered = true;
    if (SoundManager* sound = SoundManager::instance(world())) sound->PlaySound(collectSound, 1.0f);
    Collect(KindOf(powerUpType), 1.0f);
}

} // namespace br::game
