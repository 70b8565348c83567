/*
 * Decides what kind its secret path counts as, by comparing the hero's distance to two entrances.
 * OnSecretEntered runs inside the path's SecretEnteredEvent and stores the answer both in
 * shortcutFlag and in the path's secretType, which the path reads right after the event.
 * OnUnitCollision later uses the flag to mark the opposite kind in the tally, then unsubscribes
 * itself.
 */
#include "course/secrets/SpecialSecret.h"

#include "course/secrets/SecretPathCamController.h"
#include "heroes/PartyView.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "ui/hud/IndicatorController.h"
#include "ui/hud/SecretPathIconController.h"
#include "units/UnitCollisionSignaller.h"

#include <glm/glm.hpp>

namespace br::game {

void SpecialSecret::OnCreate() {
    party_ = &PartyView::Of(world());
    secretPath = GetComponentInParent<SecretPathCamController>(true);
    if (SecretPathCamController* path = secretPath.get())
        path->SecretEnteredEvent.Subscribe(this, &SpecialSecret::OnSecretEntered);
    // Kept as a member because OnUnitCollision needs the same signaller again to unsubscribe.
    signaller_ = GetComponent<UnitCollisionSignaller>();
    if (UnitCollisionSignaller* own = signaller_.get())
        own->UnitCollisionEvent.Subscribe(this, &SpecialSecret::OnUnitCollision);
}

void SpecialSecret::OnStart() {
    if (SecretPathIconController* tally = SecretPathIconController::instance(world()))
        tally->EnableSecretIcon(SecretType::Merchant);
}

void SpecialSecret::OnSecretEntered() {
    const HeroUnitCore* hero = party_ ? party_->activeHero.get() : nullptr;
    SecretPathCamController* path = secretPath.get();
    const GameObject* shortcut = shortcutEntrance.get();
    const GameObject* merchant = merchantEntrance.get();
    // With any of the four missing, the flag and the path's kind stay as they were.
    if (hero == nullptr || path == nullptr || shortcut == nullptr || merchant == nullptr) return;
    const glm::vec3 at = hero->transform().position();
    const float toShortcut = glm::distance(shortcut->transform().position(), at);
    const float toMerchant = glm::distance(merchant->transform().position(), at);
    // At 4 units from the shortcut and 9 from the merchant this is true. Equal distances give
    // false, so a tie counts as the merchant.
    shortcutFlag = toShortcut < toMerchant;
    path->secretType = shortcutFlag ? SecretType::Shortcut : SecretType::Merchant;
}

void SpecialSecret::OnUnitCollision(UnitCore& /*unit*/) {
    if (SecretPathIconController* tally = SecretPathIconController::instance(world()))
        tally->MarkSecretIconAsFound(shortcutFlag ? SecretType::Merchant : SecretType::Shortcut);
    if (IndicatorController* labels = IndicatorController::instance(world()))
        labels->DoIndicator(labels->secretFoundRect.get());
    // Once: the other half of the secret is found only the first time anyone gets there.
    if (UnitCollisionSignaller* own = signaller_.get())
        own->UnitCollisionEvent.Unsubscribe(this, &SpecialSecret::OnUnitCollision);
}

} // namespace br::game
