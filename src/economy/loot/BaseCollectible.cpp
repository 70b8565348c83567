/*
 * Connects the item's contact signal at creation and gives the kinds their shared ending. The base
 * creation step runs first and fetches the loot events that Collect raises.
 */
#include "economy/loot/BaseCollectible.h"

#include "audio/SoundManager.h"
#include "economy/loot/VacuumController.h"
#include "units/UnitCollisionSignaller.h"

namespace br::game {

void BaseCollectible::OnCreate() {
    BaseDroppable::OnCreate();
    vacuum = GetComponentInChildren<VacuumController>(true);
    if (auto* signaller = GetComponent<UnitCollisionSignaller>())
        signaller->UnitCollisionEvent.Subscribe(this, &BaseCollectible::OnContact);
}

void BaseCollectible::Collect(LootKind kind, float amount) {
    if (SoundManager* sound = SoundManager::instance(world())) sound->PlaySound(collectionSound, 1.0f);
    if (lootEvents_) lootEvents_->Collected.Raise(kind, amount);
    // Comes last, so the announcement goes out before the item is returned.
    Dispose();
}

} // namespace br::game
