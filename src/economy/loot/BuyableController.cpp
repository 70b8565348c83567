/*
 * Turns a contact into a sale and animates the spot until then. Creation fills in the price tag
 * and subscribes TryBuy to the signaller on the same object, while OnUpdate only moves the tag and
 * the goods. TryBuy asks the subclass's OnBuy before it touches the wallet, so payment and sold_
 * change only after the kind has accepted.
 */
#include "economy/loot/BuyableController.h"

#include "audio/SoundManager.h"
#include "course/CameraManager.h"
#include "economy/CurrencyCanvasController.h"
#include "economy/loot/LootEvents.h"
#include "platform/camera/Camera.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/math/MathUtil.h"
#include "platform/ui/Text.h"
#include "units/UnitCollisionSignaller.h"

#include <cmath>
#include <string>

namespace br::game {

void BuyableController::OnCreate() {
    lootEvents_ = world().service<LootEvents>();
    // Written once: changing cost later changes what TryBuy charges but not what the tag shows.
    if (Text* label = costText.get()) label->SetText(std::to_string(cost));
    if (GameObject* hidden = (costType == CostType::Diamond ? coinObject : diamondObject).get()) hidden->SetActive(false);
    if (auto* signaller = GetComponent<UnitCollisionSignaller>())
        signaller->UnitCollisionEvent.Subscribe(this, &BuyableController::TryBuy);
    FindMainCamera();
}

void BuyableController::OnStart() {
    // A spot placed in a scene may be created before the camera manager it reads; by the first
    // frame every scene object has been created.
    if (!mainCam) FindMainCamera();
}

void BuyableController::FindMainCamera() {
    // With no camera yet, mainCam stays null, which lets OnStart try again and makes OnUpdate
    // leave the tag unturned.
    if (CameraManager* cameras = CameraManager::instance(world()); cameras && cameras->mainCam)
        mainCam = &cameras->mainCam->gameObject();
}

void BuyableController::OnUpdate() {
    if (GameObject* tag = billboard.get(); tag && mainCam) {
        const glm::vec3 towards = mainCam->transform().position() - tag->transform().position();
        // A zero vector has no direction to look along, so the tag keeps its last rotation.
        if (glm::dot(towards, towards) > 0.0f) tag->transform().SetRotation(math::LookRotation(towards));
    }
    if (GameObject* goods = mesh.get(); goods && sway) {
        Transform& t = goods->transform();
        t.localRotation = t.localRotation * math::AngleAxis(kSpinSpeed * time().deltaTime, math::kUp);
        const double bob = std::sin(time().time * static_cast<double>(swaySpeed)) * static_cast<double>(swayMultiplier);
        // Local x and z are forced to 0, so a sideways offset of the goods does not survive. With
        // swayOffset 1 and swayMultiplier 0.5 the height runs between 0.5 and 1.5.
        t.localPosition = {0.0f, swayOffset + static_cast<float>(bob), 0.0f};
    }
}

void BuyableController::TryBuy(UnitCore& /*unit*/) {
    if (sold_) return;
    CurrencyCanvasController* wallet = CurrencyCanvasController::instance(world());
    if (!wallet) return;
    const int balance = costType == CostType::Gold ? wallet->goldCount : wallet->diamondCount;
    // By the same strict test a spot priced at 0 still needs a balance of at least 1.
    if (balance <= cost) return;
    if (!OnBuy()) return;
    // Set only after OnBuy accepts, so a refused sale can be tried again on a later contact.
    sold_ = true;
    wallet->Spend(cost, costType);
    if (lootEvents_) lootEvents_->Bought.Raise(*this, costType, cost);
    if (SoundManager* sound = SoundManager::instance(world())) sound->PlaySound(buySound, 1.0f);
    Destroy(gameObject());
}

} // namespace br::game
