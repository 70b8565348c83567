/*
 * Turns the trigger contacts of one collision signaller into an on/off state and passes each
 * change on in a fixed order. Creation subscribes to the signaller, gathers the two collider sets
 * and applies the initial off state to them. OnPlayerCollision then flips isActive, switches the
 * track, raises the path's own event, stamps the time and swaps the colliders. First-entry
 * feedback and the level-wide SecretEvents come last, because a handler of the path's event may
 * have changed secretType by then.
 */
#include "course/secrets/SecretPathCamController.h"

#include "audio/SoundManager.h"
#include "course/secrets/SecretEvents.h"
#include "course/track/LevelTrackManager.h"
#include "heroes/PartyView.h"
#include "platform/core/GameObject.h"
#include "ui/hud/IndicatorController.h"
#include "ui/hud/SecretPathIconController.h"
#include "units/UnitCollisionSignaller.h"

namespace br::game {

void SecretPathCamController::Describe(TypeBuilder<SecretPathCamController>& t) {
    t.Field("secretType", &SecretPathCamController::secretType);
    t.Field("activeCollidersParent", &SecretPathCamController::activeCollidersParent);
    t.Field("deactiveCollidersParent", &SecretPathCamController::deactiveCollidersParent);
}

namespace {
// Clears `out` first, so a missing parent leaves an empty set and UpdateColliders has nothing to
// switch for it.
void Gather(const Ref<GameObject>& parent, std::vector<Ref<Collider>>& out) {
    out.clear();
    const GameObject* root = parent.get();
    if (root == nullptr) return;
    std::vector<Collider*> found;
    // Inactive ones too: a collider whose object is switched off still belongs to its set.
    root->GetComponentsInChildren(found, true);
    for (Collider* c : found) out.emplace_back(c);
}
} // namespace

void SecretPathCamController::OnCreate() {
    party_ = &PartyView::Of(world());
    events_ = world().service<SecretEvents>();
    if (auto* signaller = GetComponent<UnitCollisionSignaller>())
        signaller->UnitCollisionEvent.Subscribe(this, &SecretPathCamController::OnPlayerCollision);
    path = GetComponent<SmoothPath>();
    Gather(activeCollidersParent, activeStateColliders);
    Gather(deactiveCollidersParent, disabledStateColliders);
    UpdateColliders();
}

void SecretPathCamController::OnStart() {
    if (SecretPathIconController* tally = SecretPathIconController::instance(world())) tally->EnableSecretIcon(secretType);
}

void SecretPathCamController::UpdateColliders() {
    for (const Ref<Collider>& c : activeStateColliders)
        if (Collider* collider = c.get()) collider->SetEnabled(isActive);
    for (const Ref<Collider>& c : disabledStateColliders)
        if (Collider* collider = c.get()) collider->SetEnabled(!isActive);
}

void SecretPathCamController::OnPlayerCollision(UnitCore& unit) {
    const double now = world().time().time;
    // After a toggle at 10.0 s a pass at 10.2 s returns here, while one at 10.25 s goes through.
    // An ignored pass does not restart the wait.
    if (now - timestamp < kToggleCooldown) return;
    if (party_ == nullptr || party_->activeHero.get() != &unit) return;

    isActive = !isActive;
    LevelTrackManager* track = LevelTrackManager::instance(world());
    if (!isActive) {
        if (track) track->DisableSecretPath();
        SecretLeavedEvent.Raise();
    } else {
        // Counted before the events go out, so that leaving can compare with 1 to recognise the
        // end of the first visit.
        ++visits_;
        if (track && path) track->EnableSecretPath(*path);
        // Must come before the tally is marked below: SpecialSecret answers it by rewriting
        // secretType, which MarkSecretIconAsFound is then given.
        SecretEnteredEvent.Raise();
    }
    timestamp = now;
    UpdateColliders();

    // Copied because the flag is cleared just below, while SecretEntered still has to report it.
    const bool first = fistTime;
    if (fistTime) {
        fistTime = false;
        if (IndicatorController* labels = IndicatorController::instance(world()))
            labels->DoIndicator(labels->secretFoundRect.get());
        if (SoundManager* sound = SoundManager::instance(world())) sound->PlaySecretFound();
        if (SecretPathIconController* tally = SecretPathIconController::instance(world()))
            tally->MarkSecretIconAsFound(secretType);
    }
    if (events_ == nullptr) return;
    // Entering: whether this is the first entry. Leaving: whether the visit that ends is the only
    // one so far (fistTime fell on its entry, so it cannot say).
    if (isActive) events_->SecretEntered.Raise(*this, first);
    else events_->SecretLeft.Raise(*this, visits_ == 1);
}

} // namespace br::game
