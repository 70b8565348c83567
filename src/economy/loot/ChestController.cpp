/*
 * Splits a chest's opening into two steps, each with its own latch. OpenChest, reached by contact
 * or by a direct call, sets triggered and starts the charge; OnChestOpen, called later, sets
 * announced_ and raises the events. Neither latch is cleared here.
 */
#include "economy/loot/ChestController.h"

#include "audio/SoundManager.h"
#include "economy/loot/LootEvents.h"
#include "platform/anim/Animator.h"
#include "platform/core/World.h"
#include "units/UnitCollisionSignaller.h"

namespace br::game {

void ChestController::OnCreate() {
    lootEvents_ = world().service<LootEvents>();
    animator_ = GetComponentInChildren<Animator>(true);
    if (auto* signaller = GetComponent<UnitCollisionSignaller>())
        signaller->UnitCollisionEvent.Subscribe(this, &ChestController::OnContact);
}

void ChestController::OpenChest() {
    if (triggered) return;
    triggered = true;
    if (ParticleSystem* charge = chestChargeEffect.get()) charge->Play(true);
    if (animator_) animator_->SetTrigger(kOpenTrigger);
}

void ChestController::OnChestOpen() {
    // A clip that passes its opening moment again (a loop, a replay) must not end the level twice.
    if (announced_) return;
    // Set before the events are raised, so a subscriber that calls back into OnChestOpen cannot
    // announce the opening again.
    announced_ = true;
    ChestOpenEvent.Raise(*this);
    if (lootEvents_) lootEvents_->ChestOpened.Raise(*this);
    if (ParticleSystem* effect = chestOpenEffect.get()) effect->Play(true);
    if (SoundManager* sound = SoundManager::instance(world())) sound->PlaySound(chestOpenSound, 1.0f);
}

} // namespace br::game
